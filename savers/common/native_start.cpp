#include "savers/common/native_start.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "savers/common/command_options.h"
#include "savers/common/frame_rate_overlay.h"
#include "savers/common/saver_description.h"
#include "shell/shell.h"

int StartNativeProgram(int argc, char** argv) {
    const CommandOptions options = ReadCommandOptions(argc, argv, saverDescription);
    switch (options.action) {
    case CommandAction::Help: {
        const std::string folder = PlatformWindowsFolder();
        const std::string profile = folder.empty() ? "$HOME/.config/koparu/control.ini" : folder + "/control.ini";
        const TextLanguage language =
            MessageLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
        std::fputs(UsageText(saverDescription, profile, language).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    case CommandAction::Version:
        std::printf("%s %s\n", saverDescription.program, KOPARU_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandAction::Fail:
        std::fprintf(stderr, "%s\n", options.failure.c_str());
        return 2;
    case CommandAction::Run:
        break;
    }
    for (const std::string& complaint : options.complaints) std::fprintf(stderr, "%s\n", complaint.c_str());

    // -display names the X display to show on, as DISPLAY would, and so the X back end, whatever
    // Wayland display the session has.
    if (options.display) {
        setenv("DISPLAY", options.display, 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("KOPARU_BACKEND", "x11", 1);
    }
    std::vector<char*> arguments = options.modeArguments;
    arguments.push_back(nullptr);
    PlatformInitialize(static_cast<int>(options.modeArguments.size()), arguments.data());
    const bool save = ChooseShellMode(SkipProgramName(GetCommandLineW())) == ShellMode::Save;
    // A display that goes away ends a save run as any input would, and the dialog as Cancel does.
    PlatformSetExitCodeOnDisplayLoss(save ? 0 : 1);
    // xscreensaver gives its hacks a window to draw in: only a save run shows there, and only a
    // save run takes the settings' options, which the dialog would otherwise write.
    if (!save) return -1;
    PlatformAllowHostWindow();
    if (options.windowId) PlatformUseHostWindow(options.windowId);
    if (options.root) PlatformUseRootWindow();
    OverrideSettings(options);
    if (options.frameRate) ShowFrameRate();
    return -1;
}
