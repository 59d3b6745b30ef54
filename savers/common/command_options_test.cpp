// The native command line's front as a table: what ends the reading, what becomes an override
// (clamped into its field's range), what is complained about, and what the mode table gets.
#include "savers/common/command_options.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "shell/shell.h"

// The shell that the settings table's code links with wants a saver; this test runs none.
LRESULT CALLBACK SaverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ShellDefWindowProc(hwnd, message, wParam, lParam);
}
INT_PTR CALLBACK SaverConfigProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

namespace {

uint16_t word;
uint16_t limited;
int32_t number;
int32_t box;
int32_t hidden;

int32_t OneToTwoHundred(int32_t value) { return value < 1 ? 1 : value > 200 ? 200 : value; }

const DialogField kFields[] = {
    {101, "word", Unsigned16(&word), nullptr, 10, "speed", u8"速度"},
    {102, "limited", Unsigned16(&limited), OneToTwoHundred, 50, "count", u8"数"},
    {103, "number", Signed32(&number), nullptr, -3, "velocity-x", u8"X速度"},
    {104, "box", CheckBox(&box), nullptr, 0, "flag", u8"旗"},
    {105, "hidden", CheckBox(&hidden)},
};
const SaverDescription kSaver = {"TESTSAVER", "tests", u8"試験", kFields, std::size(kFields)};

struct Case {
    std::vector<const char*> arguments;  // after the program name
    CommandAction action;
    std::string overrides;  // "key=value ..." in the order given
    std::string modeArguments = "";  // joined by spaces, program name left out
    size_t complaints = 0;
    bool root = false;
    const char* windowId = nullptr;
    bool frameRate = false;
    const char* display = nullptr;
};

std::string Overrides(const CommandOptions& options) {
    std::string text;
    for (const SettingOverride& o : options.overrides) {
        text += (text.empty() ? "" : " ") + std::string(o.field->key) + "=" + std::to_string(o.value);
    }
    return text;
}

std::string ModeArguments(const CommandOptions& options) {
    std::string text;
    for (size_t i = 1; i < options.modeArguments.size(); ++i) {
        text += (i == 1 ? "" : " ") + std::string(options.modeArguments[i]);
    }
    return text;
}

CommandOptions Read(std::vector<const char*> arguments) {
    static std::vector<std::string> storage;
    storage.assign(1, "TESTSAVER");
    for (const char* a : arguments) storage.push_back(a);
    static std::vector<char*> argv;
    argv.clear();
    for (std::string& s : storage) argv.push_back(s.data());
    return ReadCommandOptions(static_cast<int>(argv.size()), argv.data(), kSaver);
}

TEST(ReadCommandOptions, FollowsTheTable) {
    using A = CommandAction;
    const Case cases[] = {
        // The mode table's own arguments pass as they are.
        {{}, A::Run, ""},
        {{"/s"}, A::Run, "", "/s"},
        {{"/p", "1234"}, A::Run, "", "/p 1234"},
        {{"/a"}, A::Run, "", "/a"},
        {{"-c"}, A::Run, "", "-c"},
        {{"-x"}, A::Run, "", "-x"},
        {{"-help"}, A::Run, "", "-help"},
        {{"/s", "1234"}, A::Run, "", "/s 1234"},
        // Help and version end the reading, whatever follows.
        {{"--help"}, A::Help, ""},
        {{"-h"}, A::Help, ""},
        {{"/s", "--help", "--bogus"}, A::Help, ""},
        {{"--version"}, A::Version, ""},
        {{"--version", "--help"}, A::Version, ""},
        // Unknown "--" options, values where none is taken, and a window id missing.
        {{"--bogus"}, A::Fail, ""},
        {{"/s", "--bogus"}, A::Fail, ""},
        {{"--"}, A::Run, ""},
        {{"--help=1"}, A::Fail, ""},
        {{"--root=yes"}, A::Fail, ""},
        {{"--flag=1"}, A::Fail, ""},
        {{"--hidden"}, A::Fail, ""},
        {{"--window-id"}, A::Fail, ""},
        {{"-window-id"}, A::Fail, ""},
        {{"--speeds", "5"}, A::Fail, ""},
        {{"--no-speed"}, A::Fail, ""},
        // "--" passes everything after it to the mode table.
        {{"--", "--help", "/s"}, A::Run, "", "--help /s"},
        // -root and -window-id, in either spelling, ask for a save run when nothing else is given.
        {{"-root"}, A::Run, "", "/s", 0, true},
        {{"--root"}, A::Run, "", "/s", 0, true},
        {{"/c", "--root"}, A::Run, "", "/c", 0, true},
        {{"-window-id", "0x1234"}, A::Run, "", "/s", 0, false, "0x1234"},
        {{"--window-id", "4660"}, A::Run, "", "/s", 0, false, "4660"},
        {{"--window-id=0x12", "/s"}, A::Run, "", "/s", 0, false, "0x12"},
        {{"/s", "--window-id", "--speed", "5"}, A::Fail, ""},
        // The other switches every hack takes, with one hyphen or two, mean save mode when they come
        // with -s or with no mode at all; those that mean nothing here are dropped.
        {{"-fps"}, A::Run, "", "/s", 0, false, nullptr, true},
        {{"--fps"}, A::Run, "", "/s", 0, false, nullptr, true},
        {{"-s", "-fps"}, A::Run, "", "-s", 0, false, nullptr, true},
        {{"-fps", "-s"}, A::Run, "", "-s", 0, false, nullptr, true},
        {{"-root", "-fps"}, A::Run, "", "/s", 0, true, nullptr, true},
        {{"/c", "-fps"}, A::Run, "", "/c", 0, false, nullptr, true},
        {{"-s", "-display", ":1"}, A::Run, "", "-s", 0, false, nullptr, false, ":1"},
        {{"--display", "host:2.0"}, A::Run, "", "/s", 0, false, nullptr, false, "host:2.0"},
        {{"--display=:3", "-s"}, A::Run, "", "-s", 0, false, nullptr, false, ":3"},
        {{"-s", "-visual", "default"}, A::Run, "", "-s"},
        {{"--visual=TrueColor"}, A::Run, "", "/s"},
        {{"-s", "-install"}, A::Run, "", "-s"},
        {{"-s", "-mono"}, A::Run, "", "-s"},
        {{"-window"}, A::Run, "", "/s"},
        {{"--window", "--mono", "--install", "-s"}, A::Run, "", "-s"},
        {{"-s", "-fps", "-display", ":1", "-visual", "best", "-install", "-mono", "-window", "--speed", "7"},
         A::Run, "word=7", "-s", 0, false, nullptr, true, ":1"},
        {{"-display"}, A::Fail, ""},
        {{"-s", "--display", "--fps"}, A::Fail, ""},
        {{"--display="}, A::Fail, ""},
        {{"-visual"}, A::Fail, ""},
        {{"--fps=1"}, A::Fail, ""},
        {{"--mono=yes"}, A::Fail, ""},
        // Only these names: a longer or shorter one stays the mode table's, or is unknown.
        {{"-fp"}, A::Run, "", "-fp"},
        {{"-fpsx"}, A::Run, "", "-fpsx"},
        {{"--fpsx"}, A::Fail, ""},
        {{"-s", "-FPS"}, A::Run, "", "-s -FPS"},
        // Options: in range as given, out of range clamped as the dialog's read-back would have it.
        {{"/s", "--speed", "120", "--count", "80"}, A::Run, "word=120 limited=80", "/s"},
        {{"/s", "--speed=0", "--count=1"}, A::Run, "word=0 limited=1", "/s"},
        {{"/s", "--speed", "65535", "--count", "200"}, A::Run, "word=65535 limited=200", "/s"},
        {{"/s", "--speed", "65536", "--count", "201"}, A::Run, "word=65535 limited=200", "/s"},
        {{"/s", "--speed", "-1", "--count", "0"}, A::Run, "word=0 limited=1", "/s"},
        {{"/s", "--speed", "+7"}, A::Run, "word=7", "/s"},
        {{"/s", "--speed", "99999999999999999999999"}, A::Run, "word=65535", "/s"},
        {{"/s", "--velocity-x", "-2147483648"}, A::Run, "number=-2147483648", "/s"},
        {{"/s", "--velocity-x", "-2147483649"}, A::Run, "number=-2147483648", "/s"},
        {{"/s", "--velocity-x", "2147483648"}, A::Run, "number=2147483647", "/s"},
        {{"/s", "--velocity-x", "-99999999999999999999"}, A::Run, "number=-2147483648", "/s"},
        {{"/s", "--flag"}, A::Run, "box=1", "/s"},
        {{"/s", "--no-flag"}, A::Run, "box=0", "/s"},
        {{"/s", "--speed", "5", "--speed", "6"}, A::Run, "word=5 word=6", "/s"},
        {{"--speed", "5", "/s"}, A::Run, "word=5", "/s"},
        // A value that is no number is complained about and leaves the profile's value.
        {{"/s", "--speed", "fast"}, A::Run, "", "/s", 1},
        {{"/s", "--speed", ""}, A::Run, "", "/s", 1},
        {{"/s", "--speed", "-"}, A::Run, "", "/s", 1},
        {{"/s", "--speed", "0x10"}, A::Run, "", "/s", 1},
        {{"/s", "--speed", "1 2"}, A::Run, "", "/s", 1},
        {{"/s", "--speed="}, A::Run, "", "/s", 1},
        {{"/s", "--speed"}, A::Run, "", "/s", 1},
        {{"/s", "--speed", "--count", "9"}, A::Run, "limited=9", "/s", 1},
        {{"/s", "--speed", "x", "--count", "y"}, A::Run, "", "/s", 2},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const char* a : c.arguments) label += std::string("[") + a + "]";
        SCOPED_TRACE(label);
        const CommandOptions options = Read(c.arguments);
        EXPECT_EQ(options.action, c.action);
        EXPECT_EQ(options.failure.empty(), c.action != A::Fail);
        if (c.action != A::Run) continue;
        EXPECT_EQ(Overrides(options), c.overrides);
        EXPECT_EQ(ModeArguments(options), c.modeArguments);
        EXPECT_EQ(options.complaints.size(), c.complaints);
        EXPECT_EQ(options.root, c.root);
        EXPECT_STREQ(options.windowId, c.windowId);
        EXPECT_EQ(options.frameRate, c.frameRate);
        EXPECT_STREQ(options.display, c.display);
        ASSERT_FALSE(options.modeArguments.empty());
        EXPECT_STREQ(options.modeArguments[0], "TESTSAVER");
    }
}

TEST(ReadCommandOptions, EachProblemIsOneLineThatNamesTheProgramAndTheOption) {
    const CommandOptions unknown = Read({"--bogus"});
    EXPECT_EQ(unknown.failure, "TESTSAVER: unrecognized option '--bogus' (TESTSAVER --help lists the options)");
    EXPECT_EQ(Read({"--bogus=1"}).failure, unknown.failure);
    EXPECT_EQ(Read({"--flag=1"}).failure, "TESTSAVER: option '--flag' takes no value (TESTSAVER --help lists the options)");
    const CommandOptions malformed = Read({"/s", "--speed", "fast", "--count"});
    ASSERT_EQ(malformed.complaints.size(), 2u);
    EXPECT_EQ(malformed.complaints[0],
              "TESTSAVER: option '--speed': 'fast' is not a number; the profile's setting is used");
    EXPECT_EQ(malformed.complaints[1], "TESTSAVER: option '--count' needs a number; the profile's setting is used");
    for (const std::string& line : malformed.complaints) EXPECT_EQ(line.find('\n'), std::string::npos);
}

}  // namespace
