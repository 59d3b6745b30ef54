/*
 * Checks character widths, the fallback boxes and the painting of one text line. The drawing tests
 * work on a 24 x 16 memory bitmap and read it back pixel by pixel, so their numbers hold at
 * interface scale 1. The choice of glyph file is shared by the whole process, so the test that
 * changes it must put the package's file back before it ends.
 */
#include "platform/gdi/font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/win32.h"

namespace platform::font {
namespace {

TEST(Font, WidthsOfHalfAndFullWidthGlyphsAndTheMarks) {
    struct Case {
        char16_t c;
        int width;
    };
    const Case cases[] = {
        {u'A', 8}, {u'1', 8}, {u'ｶ', 8}, {u'あ', 16}, {u'設', 16}, {u'（', 16}, {0x1E, 0}, {0x1F, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CharWidth(c.c), c.width) << static_cast<int>(c.c);
    // Five full-width characters give 80 and six half-width ones 48, 128 in total; the marks 0x1E
    // and 0x1F add nothing.
    EXPECT_EQ(TextWidth(u"最初のX位置(\x1eX\x1fｴ):"), 5 * 16 + 6 * 8);
    EXPECT_EQ(TextWidth(u""), 0);
}

// Ink pixels that DrawTextLine leaves in a 24 x 16 bitmap.
int InkOf(std::u16string_view text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(24, 16, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DrawTextLine(dc, 0, 0, text, RGB(255, 255, 255));
    int inked = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) inked += GetPixel(dc, x, y) == RGB(255, 255, 255) ? 1 : 0;
    }
    // The bitmap leaves the DC first, since deleting a selected bitmap does not free it at once.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return inked;
}

TEST(Font, AMissingFileGivesBoxesOfTheRightWidthAndAFileGivesItsGlyphs) {
    UseFontFileForTests("/nonexistent/unifont.hex");
    EXPECT_EQ(CharWidth(u'A'), 8);
    EXPECT_EQ(CharWidth(u'あ'), 16);
    EXPECT_EQ(CharWidth(0x1E), 0);
    const int box = InkOf(u"A");
    EXPECT_GT(box, 0);
    EXPECT_GT(InkOf(u"あ"), box);

    // One half-width glyph, one full-width: an all-ink A and a single-pixel あ.
    const std::string path = testing::TempDir() + "font_test.hex";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("0041:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n", file);
    std::fputs("3042:8000000000000000000000000000000000000000000000000000000000000000\n", file);
    std::fclose(file);
    UseFontFileForTests(path.c_str());
    // The glyph's 32 hex digits are 16 rows of 8 bits, all set. The full-width glyph has 16 bits a
    // row, and its leading 8 sets just the leftmost pixel of the top row.
    EXPECT_EQ(InkOf(u"A"), 8 * 16);
    EXPECT_EQ(InkOf(u"あ"), 1);
    EXPECT_EQ(CharWidth(u'B'), 8);  // not in the file: a box
    EXPECT_EQ(InkOf(u"B"), box);
    UseFontFileForTests(nullptr);
    std::remove(path.c_str());
}

TEST(Font, DrawsTheGlyphPixelsOnly) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(24, 16, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF ground = RGB(1, 2, 3), ink = RGB(200, 0, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) SetPixel(dc, x, y, ground);
    }
    DrawTextLine(dc, 4, 0, u"\x1eI", ink);
    int inked = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            EXPECT_TRUE(c == ground || c == ink);
            if (c == ink) {
                ++inked;
                // The mark takes no room: the I lies in the cell right after x = 4.
                EXPECT_GE(x, 4);
                EXPECT_LT(x, 12);
            }
        }
    }
    EXPECT_GT(inked, 8);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace
}  // namespace platform::font
