// How labels are read (their mnemonic marks) and broken into lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/controls.h"

namespace platform::user::controls {
namespace {

TEST(ControlLabel, MarksUnderlineOrHideAndTakeNoRoom) {
    struct Case {
        const char16_t* raw;
        bool processMarks;
        const char16_t* text;
        std::vector<size_t> underlined;
    };
    const Case cases[] = {
        {u"&OK", true, u"OK", {0}},
        {u"A&&B", true, u"A&B", {}},
        {u"数(\x1eT\x1fｶ):", true, u"数(T):", {2}},
        {u"end&", true, u"end", {}},
        {u"\x1f", true, u"", {}},
        {u"&OK", false, u"&OK", {}},
    };
    for (const Case& c : cases) {
        const Label label = ParseLabel(c.raw, c.processMarks);
        // The pointer difference is the row's index, counted from 0, which names the failing case.
        EXPECT_TRUE(label.text == c.text) << "case " << (&c - cases);
        EXPECT_EQ(label.underlined, c.underlined) << "case " << (&c - cases);
    }
}

// Copies each span out as a string, so that expectations can be written as text; the spans
// themselves index into the argument.
std::vector<std::u16string> Lines(std::u16string_view text, int width) {
    std::vector<std::u16string> lines;
    for (const LineSpan& span : WrapLines(text, width)) lines.emplace_back(text.substr(span.start, span.length));
    return lines;
}

TEST(ControlLabel, LinesBreakAtNewlinesThenBetweenWordsThenCharacters) {
    using L = std::vector<std::u16string>;
    // Counts 8 pixels a letter: "one two " fills the 64, the next 't' no longer fits, and the line
    // is cut back to the blank at index 7.
    EXPECT_EQ(Lines(u"one two three", 8 * 8), (L{u"one two", u"three"}));
    EXPECT_EQ(Lines(u"one\ntwo", 100), (L{u"one", u"two"}));
    EXPECT_EQ(Lines(u"one\r\n\r\ntwo", 100), (L{u"one", u"", u"two"}));
    EXPECT_EQ(Lines(u"abcdefghij", 4 * 8), (L{u"abcd", u"efgh", u"ij"}));
    // These characters count 16 pixels each, and with no blank to go back to the line breaks after
    // the third.
    EXPECT_EQ(Lines(u"こぱるの数", 3 * 16), (L{u"こぱる", u"の数"}));
    EXPECT_EQ(Lines(u"", 10), (L{u""}));
    EXPECT_EQ(Lines(u"wide", 1), (L{u"w", u"i", u"d", u"e"}));
}

}  // namespace
}  // namespace platform::user::controls
