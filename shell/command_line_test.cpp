/*
 * Checks the two steps that turn a command line into a mode: SkipProgramName finds where the
 * arguments start, and ChooseShellMode classifies them. Each step has its own table, then both are
 * chained as a program start would use them. The last test feeds odd and very long text to check
 * that the result stays within the string.
 */
#include <gtest/gtest.h>

#include "shell/shell.h"

namespace {

// Copies unit by unit without decoding. The tests use only the length, to identify a failing case
// in the message.
std::u16string Wide(const wchar_t* text) {
    std::u16string result;
    for (; *text; ++text) result.push_back(static_cast<char16_t>(*text));
    return result;
}

struct ModeCase {
    const wchar_t* arguments;
    ShellMode mode;
};

// Only "/s" matches as a prefix, so "/sx" and "/s 1234" still save. The other forms must match to
// the terminator: "-s 1234", "s " and "/c:1234" all fall through to ConfigureUnowned, as do empty
// and unknown arguments.
TEST(ChooseShellMode, FollowsTheArgumentTable) {
    const ModeCase cases[] = {
        {L"", ShellMode::ConfigureUnowned},
        {L"/s", ShellMode::Save},
        {L"/S", ShellMode::Save},
        {L"/s 1234", ShellMode::Save},
        {L"/sx", ShellMode::Save},
        {L"-s", ShellMode::Save},
        {L"-S", ShellMode::Save},
        {L"s", ShellMode::Save},
        {L"S", ShellMode::Save},
        {L"-s 1234", ShellMode::ConfigureUnowned},
        {L"s ", ShellMode::ConfigureUnowned},
        {L"/c", ShellMode::ConfigureOwned},
        {L"/C", ShellMode::ConfigureOwned},
        {L"-c", ShellMode::ConfigureOwned},
        {L"c", ShellMode::ConfigureOwned},
        {L"C", ShellMode::ConfigureOwned},
        {L"/c:1234", ShellMode::ConfigureUnowned},
        {L"/c 1234", ShellMode::ConfigureUnowned},
        {L"/c ", ShellMode::ConfigureUnowned},
        {L"/p 1234", ShellMode::ConfigureUnowned},
        {L"/a", ShellMode::ConfigureUnowned},
        {L"/", ShellMode::ConfigureUnowned},
        {L"\uFF0F\uFF53", ShellMode::ConfigureUnowned},  // full-width solidus and s do not fold
        {L"\uFF0Fs", ShellMode::ConfigureUnowned},
        {L"/\u017F", ShellMode::ConfigureUnowned},       // long s is not an 's'
        {L"\t/s", ShellMode::ConfigureUnowned},
    };
    for (const ModeCase& c : cases) {
        EXPECT_EQ(ChooseShellMode(c.arguments), c.mode) << "arguments of " << Wide(c.arguments).size() << " units";
    }
}

struct SkipCase {
    const wchar_t* commandLine;
    size_t argumentsAt;  // index of the argument text in the command line
};

// The name ends at the first space, whatever surrounds it. In the quoted path that space is at
// index 6, so the arguments begin at 7 with "Savers".
TEST(SkipProgramName, ArgumentsStartAfterTheFirstBlanks) {
    const SkipCase cases[] = {
        {L"", 0},
        {L"KOPARU3", 7},              // no blank: the terminator
        {L"KOPARU3 ", 8},             // one trailing blank: empty arguments
        {L"KOPARU3 /s", 8},
        {L"KOPARU3    /s", 11},       // every blank after the name is skipped
        {L"KOPARU3\t/s", 10},         // a tab does not separate
        {L"\"C:\\My Savers\\KOPARU3.scr\" /s", 7},  // quotes mean nothing: inside the path
        {L" /s", 1},
        {L"KOPARU3 /s  ", 8},         // nothing is trimmed from the end
    };
    for (const SkipCase& c : cases) {
        // Compares pointers, not text: the result must point into the original command line.
        EXPECT_EQ(SkipProgramName(c.commandLine), c.commandLine + c.argumentsAt) << Wide(c.commandLine).size();
    }
}

// In the quoted case the mode choice sees text beginning with "Savers". Its first letter folds to
// "s", but the bare "s" form needs an exact match, so the result is ConfigureUnowned.
TEST(SkipProgramName, FeedsTheModeChoice) {
    EXPECT_EQ(ChooseShellMode(SkipProgramName(L"KOPARU3 /s")), ShellMode::Save);
    EXPECT_EQ(ChooseShellMode(SkipProgramName(L"KOPARU3    /s")), ShellMode::Save);
    EXPECT_EQ(ChooseShellMode(SkipProgramName(L"KOPARU3")), ShellMode::ConfigureUnowned);
    EXPECT_EQ(ChooseShellMode(SkipProgramName(L"KOPARU3 ")), ShellMode::ConfigureUnowned);
    EXPECT_EQ(ChooseShellMode(SkipProgramName(L"KOPARU3\t/s")), ShellMode::ConfigureUnowned);
    EXPECT_EQ(ChooseShellMode(SkipProgramName(L"\"C:\\My Savers\\KOPARU3.scr\" /s")), ShellMode::ConfigureUnowned);
}

TEST(SkipProgramName, NeverReadsPastTheTerminator) {
    // Unpaired surrogates, only blanks, long lines: the result stays inside the text.
    std::u16string longLine(100000, u'x');
    longLine += u"   /s";
    // The cast requires wchar_t to be 16 bits wide, like char16_t.
    const wchar_t* texts[] = {L"   ", L"\xD800 /s", L"x \xDC00", reinterpret_cast<const wchar_t*>(longLine.c_str())};
    for (const wchar_t* text : texts) {
        size_t length = 0;
        while (text[length]) ++length;
        const wchar_t* arguments = SkipProgramName(text);
        EXPECT_GE(arguments, text);
        // Equality is allowed: text of blanks alone yields a pointer to the terminator.
        EXPECT_LE(arguments, text + length);
        // The mode is not checked here; the call only has to cope with such text.
        ChooseShellMode(arguments);
    }
    // The 100000 name units and three blanks are skipped, leaving "/s" at index 100003.
    EXPECT_EQ(ChooseShellMode(SkipProgramName(reinterpret_cast<const wchar_t*>(longLine.c_str()))), ShellMode::Save);
}

}  // namespace
