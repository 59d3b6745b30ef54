/*
 * Runs the dialog number conversion in both directions against two tables, one from text to value
 * and one from value to text. The parse table repeats the same digits under signed and unsigned
 * readings, because the sign flag decides both the accepted range and whether a minus sign is
 * taken. Failed readings are expected to give value 0 as well as a false flag.
 */
#include "platform/user/dialog_number.h"

#include <gtest/gtest.h>

namespace platform::user::dlg {
namespace {

TEST(DialogNumber, ParsesAsGetDlgItemIntDoes) {
    struct Case {
        const char16_t* text;
        bool isSigned;
        UINT value;
        bool translated;
    };
    // The last row is ten times 2^64, which would wrap to 0 in a 64-bit sum. The parser never gets
    // that far: it stops at 18446744073, the first prefix above UINT_MAX.
    const Case cases[] = {
        {u"42", true, 42, true},
        {u" \t\r\n42", true, 42, true},
        {u"+42", false, 42, true},
        {u"-42", true, static_cast<UINT>(-42), true},
        {u"-42", false, 0, false},
        {u"42 and more", true, 42, true},
        {u"007", false, 7, true},
        {u"", true, 0, false},
        {u"   ", false, 0, false},
        {u"+", true, 0, false},
        {u"+-1", true, 0, false},
        {u"x1", false, 0, false},
        {u"2147483647", true, 2147483647u, true},
        {u"-2147483647", true, static_cast<UINT>(-2147483647), true},
        {u"2147483648", true, 0, false},
        {u"-2147483648", true, 2147483648u, true},
        {u"-0002147483648x", true, 2147483648u, true},
        {u"-2147483649", true, 0, false},
        {u"-21474836480", true, 0, false},
        {u"-2147483648", false, 0, false},
        {u"4294967294", false, 4294967294u, true},
        {u"-4294967294", false, 0, false},
        {u" -1", false, 0, false},
        {u"4294967295", false, 4294967295u, true},
        {u"+04294967295 ", false, 4294967295u, true},
        {u"4294967295", true, 0, false},
        {u"4294967296", false, 0, false},
        {u"42949672950", false, 0, false},
        {u"000000000000000000001", false, 1, true},
        {u"184467440737095516160", false, 0, false},
    };
    for (const Case& c : cases) {
        DialogNumber n = ParseDialogNumber(c.text, c.isSigned);
        // The row index names the failing case, since a narrow stream does not print char16_t
        // text.
        EXPECT_EQ(n.value, c.value) << "case " << (&c - cases);
        EXPECT_EQ(n.translated, c.translated) << "case " << (&c - cases);
    }
}

TEST(DialogNumber, FormatsSignedAndUnsignedDecimal) {
    struct Case {
        UINT value;
        bool isSigned;
        const char16_t* text;
    };
    // The same 32 bits give "-1" or "4294967295" depending on the flag. 2147483648u read as signed
    // is INT_MIN, whose magnitude does not fit an int, so it checks that the negation is done
    // unsigned.
    const Case cases[] = {
        {0, true, u"0"},
        {0, false, u"0"},
        {65535, false, u"65535"},
        {static_cast<UINT>(-1), true, u"-1"},
        {static_cast<UINT>(-1), false, u"4294967295"},
        {2147483648u, true, u"-2147483648"},
        {2147483647u, true, u"2147483647"},
    };
    for (const Case& c : cases) EXPECT_TRUE(FormatDialogNumber(c.value, c.isSigned) == c.text) << c.value;
}

}  // namespace
}  // namespace platform::user::dlg
