// CommandLineFromArgs: argv (UTF-8) to the wide command line, quoting as the platform does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/process.h"
#include "platform/win32.h"

namespace {

// Takes the strings by value because argv needs writable char pointers: they point into this
// function's own copies, which live until the call has returned its result.
std::u16string Build(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // Ends the array as main's argv ends, and is not counted in argc. With no arguments it is the
    // only element, so argv.data() still points at a null.
    argv.push_back(nullptr);
    return platform::kernel::CommandLineFromArgs(static_cast<int>(args.size()), argv.data());
}

TEST(CommandLineFromArgs, JoinsQuotesAndDecodes) {
    struct Case {
        std::vector<std::string> args;
        std::u16string expected;
    };
    // Malformed input is replaced per sequence, not per byte: the three bytes ED A0 80 give a
    // single U+FFFD. U+1F600 is the opposite case, one character that the expected literal holds
    // as two UTF-16 units, D83D DE00.
    const Case cases[] = {
        {{"KOPARU3"}, u"KOPARU3"},
        {{"KOPARU3", "/s"}, u"KOPARU3 /s"},
        {{"KOPARU3", "/c:1234", "x"}, u"KOPARU3 /c:1234 x"},
        {{"KOPARU3", "two words"}, u"KOPARU3 \"two words\""},
        {{"KOPARU3", "tab\there"}, u"KOPARU3 \"tab\there\""},
        {{"KOPARU3", ""}, u"KOPARU3 \"\""},
        {{"my saver", "/p"}, u"\"my saver\" /p"},
        {{"KOPARU3", "\xe3\x82\xb3\xe3\x83\x91"}, u"KOPARU3 \u30b3\u30d1"},  // UTF-8 of katakana KO PA
        {{"KOPARU3", "\xf0\x9f\x98\x80"}, u"KOPARU3 \U0001F600"},
        {{"KOPARU3", "bad\xff"}, u"KOPARU3 bad\uFFFD"},
        {{"KOPARU3", "\xed\xa0\x80"}, u"KOPARU3 \uFFFD"},      // a surrogate's code: no lone half
        {{"KOPARU3", "\xf4\x90\x80\x80"}, u"KOPARU3 \uFFFD"},  // past U+10FFFF: no pair at all
        {{}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "argc " << c.args.size());
        EXPECT_TRUE(Build(c.args) == c.expected);
    }
}

TEST(CommandLineFromArgs, SetCommandLineIsWhatGetCommandLineReturns) {
    platform::kernel::SetCommandLine(u"SAVER /c:42");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(GetCommandLineW())), u"SAVER /c:42");
    // A second call replaces the whole earlier line, so the pointer is fetched anew below.
    platform::kernel::SetCommandLine(Build({"KOPARU2", "/s"}));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(GetCommandLineW())), u"KOPARU2 /s");
}

}  // namespace
