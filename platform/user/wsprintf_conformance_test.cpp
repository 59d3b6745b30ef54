// wsprintfA: the conversions, flags and widths the platform's formatter knows, what it does with
// the ones it does not, and its 1024-byte limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32.h"

namespace {

// Compares wsprintfA with tables of expected output. Format makes one call and returns its text
// and count as a Case, so rows are computed while a table is built and the loops only compare. The
// limit test calls wsprintfA directly because it also looks at the buffer past the terminator.
struct Case {
    std::string got;
    int returned;
};

// The fill of 'x' means the string can end only where the formatter wrote a terminator, not at a
// zero that happened to be there.
template <typename... Args>
Case Format(const char* format, Args... args) {
    char buffer[2048];
    std::memset(buffer, 'x', sizeof buffer);
    int n = wsprintfA(buffer, format, args...);
    return {buffer, n};
}

TEST(Wsprintf, Conversions) {
    struct Row {
        Case result;
        const char* expected;
    };
    // -5 read as unsigned is 4294967296 - 5 = 4294967291. The "%hd" row shows that h does not cut
    // the value to 16 bits, which would turn 65537 into 1.
    const Row rows[] = {
        {Format("%u", 4294967291u), "4294967291"},
        {Format("%u", -5), "4294967291"},
        {Format("%d", -5), "-5"},
        {Format("%i", 42), "42"},
        {Format("%x", 255), "ff"},
        {Format("%X", 255), "FF"},
        {Format("%#x", 255), "0xff"},
        {Format("%#X", 255), "0XFF"},
        {Format("%lu", 7u), "7"},
        {Format("%lx", 0xABCDEFu), "abcdef"},
        {Format("%ld", -1), "-1"},
        {Format("%hd", 65537), "65537"},
        {Format("%c", 'A'), "A"},
        {Format("%s", "hi"), "hi"},
        {Format("%s", static_cast<const char*>(nullptr)), "(null)"},
        {Format("%hs", "narrow"), "narrow"},
        {Format("%ls", L"wide"), "wide"},
        {Format("%S", L"wide"), "wide"},
        {Format("%lc", L'W'), "W"},
        {Format("%C", L'W'), "W"},
        {Format("%p", reinterpret_cast<void*>(0x1234)), "00001234"},
        {Format("%%"), "%"},
        {Format("%s=%u;", "key", 12u), "key=12;"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.result.got, r.expected);
        EXPECT_EQ(r.result.returned, static_cast<int>(std::strlen(r.expected))) << r.expected;
    }
}

TEST(Wsprintf, WidthsPrecisionsAndFlags) {
    struct Row {
        Case result;
        const char* expected;
    };
    // The '|' marks where a field ends, making trailing spaces count in the comparison. The rows
    // with both '-' and '0', and with '0' on a string, pin down which padding wins.
    const Row rows[] = {
        {Format("%5d|", 42), "   42|"},
        {Format("%-5d|", 42), "42   |"},
        {Format("%05d|", -42), "-0042|"},
        {Format("%-05d|", 3), "3    |"},
        {Format("%08X", 0xBEEF), "0000BEEF"},
        {Format("%.3d|", 7), "007|"},
        {Format("%.0d|", 0), "0|"},
        {Format("%.2s", "hello"), "he"},
        {Format("%5s|", "ab"), "   ab|"},
        {Format("%-5s|", "ab"), "ab   |"},
        {Format("%05s|", "ab"), "   ab|"},
        {Format("%5c|", 'z'), "    z|"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.result.got, r.expected);
}

TEST(Wsprintf, UnknownSpecificationsAreCopied) {
    struct Row {
        Case result;
        const char* expected;
    };
    // Only the '%' and any flags already read vanish: "%0*d" loses its '0' and leaves "*d", with
    // the arguments untouched.
    const Row rows[] = {
        {Format("%q"), "q"},
        {Format("abc%"), "abc"},
        {Format("%+d", 5), "+d"},
        {Format("% d", 5), " d"},
        {Format("%0*d", 5, 3), "*d"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.result.got, r.expected);
}

TEST(Wsprintf, OutputStopsAt1024Bytes) {
    struct Row {
        size_t length;
        int returned;
        size_t stored;
    };
    // 1022 is the longest length reported as it is; from 1023 on, 1023 bytes are stored and 1024
    // is returned.
    for (const Row& r : {Row{1022, 1022, 1022}, Row{1023, 1024, 1023}, Row{1024, 1024, 1023}, Row{1500, 1024, 1023}}) {
        std::string text(r.length, 'a');
        char buffer[2048];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(wsprintfA(buffer, "%s", text.c_str()), r.returned) << r.length;
        EXPECT_EQ(std::strlen(buffer), r.stored) << r.length;
        // Index 1024 is the first byte past the limit and must keep its fill.
        EXPECT_EQ(buffer[1024], 'x') << r.length;
        std::memset(buffer, 'x', sizeof buffer);
        // Using the text as the format exercises the character-by-character path instead of one
        // long field.
        EXPECT_EQ(wsprintfA(buffer, text.c_str()), r.returned) << "as format, " << r.length;
        EXPECT_EQ(std::strlen(buffer), r.stored) << "as format, " << r.length;
    }
}

}  // namespace
