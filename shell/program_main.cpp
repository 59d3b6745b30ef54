// The process start-up of every saver program: it runs ShellMain and exits with its result.
#include "shell/shell.h"
#ifndef _WIN32
#include "platform/platform.h"
#endif

int main(int argc, char** argv) {
#ifndef _WIN32
    PlatformInitialize(argc, argv);
    // xscreensaver gives its hacks a window to draw in: only a save run shows there.
    if (ChooseShellMode(SkipProgramName(GetCommandLineW())) == ShellMode::Save) PlatformAllowHostWindow();
#else
    (void)argc;
    (void)argv;
#endif
    return ShellMain();
}
