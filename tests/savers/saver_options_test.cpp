// One saver's settings as command-line options, run whole on the headless back end: every control
// of its dialog is an option, and a save run given options draws, frame for frame and at the same
// times, what a run draws with the same values in control.ini, and writes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "savers/common/command_options.h"
#include "savers/common/profile_keys.h"
#include "savers/common/saver_description.h"
#include "shell/shell.h"
#include "tests/support/saver_run.h"

namespace {

struct Frame {
    uint64_t time;
    uint32_t hash;
    bool operator==(const Frame&) const = default;
};

constexpr unsigned kTicks = 40;

uint32_t Fnv1a(const std::vector<uint32_t>& pixels) {
    uint32_t hash = 2166136261u;
    for (uint32_t pixel : pixels) {
        for (int shift = 0; shift < 32; shift += 8) hash = (hash ^ ((pixel >> shift) & 0xFF)) * 16777619u;
    }
    return hash;
}

// A save run in a child process of its own, so that every run starts from the saver's first
// state: the time and screen of each of its first ticks.
std::vector<Frame> SaveRunFrames(const std::vector<const char*>& options) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::vector<std::string> storage{saverDescription.program, "/s"};
        for (const char* option : options) storage.push_back(option);
        std::vector<char*> argv;
        for (std::string& argument : storage) argv.push_back(argument.data());
        BeginSaverRun(u"SAVER /s", 320, 240);
        OverrideSettings(ReadCommandOptions(static_cast<int>(argv.size()), argv.data(), saverDescription));
        std::vector<Frame> frames;
        headless::OnIdle([&] {
            const unsigned tick = headless::TimerMessages();
            if (tick > frames.size() && tick <= kTicks) frames.push_back({headless::Now(), Fnv1a(headless::Screen())});
            if (tick == kTicks) headless::PressKey(VK_SPACE);
        });
        const int code = ShellMain();
        const size_t bytes = frames.size() * sizeof(Frame);
        const bool sent = code == 0 && write(channel[1], frames.data(), bytes) == static_cast<ssize_t>(bytes);
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    std::vector<Frame> frames;
    Frame frame{};
    while (read(channel[0], &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame)) frames.push_back(frame);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save run failed";
    EXPECT_EQ(frames.size(), kTicks);
    return frames;
}

const DialogField* FieldOfOption(const char* option) {
    for (size_t i = 0; i < saverDescription.fieldCount; ++i) {
        const DialogField& field = saverDescription.fields[i];
        if (field.option && std::strcmp(field.option, option) == 0) return &field;
    }
    return nullptr;
}

// The profile that holds the options' values as the dialog would have written them.
std::string ProfileOf(const std::vector<const char*>& options) {
    std::string text = std::string("[ScreenSaver.") + saverDescription.program + "]\r\n";
    for (size_t i = 0; i + 1 < options.size(); i += 2) {
        const DialogField* field = FieldOfOption(options[i] + 2);
        EXPECT_NE(field, nullptr) << options[i];
        if (field) text += std::string(field->key) + "=" + options[i + 1] + "\r\n";
    }
    return text;
}

// Values that change what each saver draws and when: every option of the saver appears.
std::vector<const char*> OptionsToTry() {
    const std::string program = saverDescription.program;
    if (program == "KOPARU3") {
        return {"--speed", "35", "--count", "7", "--start-x", "5", "--start-y", "-6", "--velocity-x", "-20",
                "--velocity-y", "4"};
    }
    if (program == "KOPARUII") {
        return {"--speed", "25", "--start-x", "100", "--start-y", "50", "--velocity-x", "-3", "--velocity-y", "7"};
    }
    return {"--speed", "45"};
}

TEST(SaverOptions, EveryControlOfTheDialogIsAnOptionWithALabel) {
    BeginSaverRun(u"SAVER /c", 640, 480);
    std::vector<std::string> wrong;
    headless::At(100, [&] {
        HWND dialog = GetActiveWindow();
        for (size_t i = 0; i < saverDescription.fieldCount; ++i) {
            const DialogField& field = saverDescription.fields[i];
            const bool shown = GetDlgItem(dialog, field.id) != nullptr;
            if (shown != (field.option != nullptr) || (field.option != nullptr) != (field.label != nullptr)) {
                wrong.push_back("control " + std::to_string(field.id));
            }
        }
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(RunShell(), 1);
    EXPECT_TRUE(wrong.empty()) << wrong.front() << " and " << wrong.size() - 1 << " more";
    // And each option is tried below.
    const std::vector<const char*> tried = OptionsToTry();
    for (size_t i = 0; i < saverDescription.fieldCount; ++i) {
        const DialogField& field = saverDescription.fields[i];
        if (!field.option) continue;
        bool found = false;
        for (size_t k = 0; k < tried.size(); k += 2) found = found || std::strcmp(tried[k] + 2, field.option) == 0;
        EXPECT_TRUE(found) << field.option;
    }
}

TEST(SaverOptions, ARunWithOptionsDrawsWhatTheSameValuesInTheProfileDraw) {
    const std::vector<const char*> options = OptionsToTry();
    BeginSaverRun(u"SAVER /s", 320, 240);
    const std::vector<Frame> defaults = SaveRunFrames({});
    WriteProfileFile(ProfileOf(options));
    const std::vector<Frame> fromProfile = SaveRunFrames({});
    // The options win over a profile that says otherwise, and write nothing to it.
    const std::string other = std::string("[ScreenSaver.") + saverDescription.program + "]\r\n" + kSpeedKey +
                              "=13\r\n";
    WriteProfileFile(other);
    const std::vector<Frame> fromOptions = SaveRunFrames(options);
    EXPECT_EQ(ReadProfileFile(), other);
    EXPECT_NE(fromProfile, defaults) << "the values tried draw what the defaults draw";
    EXPECT_EQ(fromOptions, fromProfile);
}

TEST(SaverOptions, AValueOutOfRangeIsBroughtIntoIt) {
    struct Case {
        const char* option;
        const char* given;
        const char* drawnAs;  // in the profile, the value that draws the same
    };
    // The sprite count's own limit applies to the profile as to the option.
    const Case cases[] = {
        {"--speed", "70000", "65535"},
        {"--speed", "-5", "0"},
        {"--count", "900", "900"},
        {"--count", "-4", "-4"},
        {"--velocity-x", "3000000000", "2147483647"},
        {"--velocity-y", "-99999999999", "-2147483648"},
    };
    for (const Case& c : cases) {
        if (!FieldOfOption(c.option + 2)) continue;
        SCOPED_TRACE(std::string(c.option) + " " + c.given);
        BeginSaverRun(u"SAVER /s", 320, 240);
        WriteProfileFile(ProfileOf({c.option, c.drawnAs}));
        const std::vector<Frame> fromProfile = SaveRunFrames({});
        WriteProfileFile("");
        EXPECT_EQ(SaveRunFrames({c.option, c.given}), fromProfile);
        EXPECT_EQ(ReadProfileFile(), "");
    }
}

}  // namespace
