// Text in a DC as the platform draws it: the colours and background mode a DC starts with and
// what setting them returns; TextOutW's opaque box in the background colour under glyphs in the
// text colour, from the given corner, and in transparent mode the glyphs alone; the box is as large as GetTextExtentPoint32W says.
#include <gtest/gtest.h>

#include "platform/gdi/gdi_test_support.h"
#include "platform/win32.h"

namespace {

using gdi_test::ColorOf;
using gdi_test::Pixels;
using gdi_test::TestBitmap;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
const COLORREF kGround = RGB(128, 128, 128);  // the pixel 0x808080
const COLORREF kInk = RGB(255, 255, 255);
const COLORREF kBox = RGB(0, 0, 255);

// The pixels that differ from the ground: their colours and the rectangle around them.
struct Drawn {
    bool ink = false, box = false, other = false;
    RECT bounds{kWidth, kHeight, 0, 0};
};

const Pixels& Ground() {
    static const Pixels ground(static_cast<size_t>(kWidth) * kHeight, 0x808080);
    return ground;
}

// The DC writes in kInk on kBox, in the given background mode.
void WriteInInkOnBox(HDC dc, int mode) {
    SetTextColor(dc, kInk);
    SetBkColor(dc, kBox);
    SetBkMode(dc, mode);
}

Drawn DrawnOn(const Pixels& pixels) {
    Drawn drawn;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF c = ColorOf(pixels[static_cast<size_t>(y) * kWidth + x]);
            if (c == kGround) continue;
            (c == kInk ? drawn.ink : c == kBox ? drawn.box : drawn.other) = true;
            drawn.bounds = RECT{std::min<LONG>(drawn.bounds.left, x), std::min<LONG>(drawn.bounds.top, y),
                                std::max<LONG>(drawn.bounds.right, x + 1), std::max<LONG>(drawn.bounds.bottom, y + 1)};
        }
    }
    return drawn;
}

TEST(TextColours, StartBlackOnOpaqueWhiteAndSettingReturnsThePrevious) {
    TestBitmap bitmap(4, 4);
    HDC dc = bitmap.dc();
    EXPECT_EQ(SetTextColor(dc, kInk), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, kBox), kInk);
    EXPECT_EQ(SetBkColor(dc, kBox), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(dc, kInk), kBox);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetBkMode(dc, 7), 0);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE) << "a refused mode changes nothing";
    EXPECT_EQ(SetTextColor(nullptr, kInk), CLR_INVALID);
    EXPECT_EQ(SetBkColor(nullptr, kInk), CLR_INVALID);
    EXPECT_EQ(SetBkMode(nullptr, OPAQUE), 0);
}

TEST(TextOutW, DrawsGlyphsOverAnOpaqueBoxFromTheGivenCorner) {
    TestBitmap bitmap(kWidth, kHeight, Ground());
    HDC dc = bitmap.dc();
    WriteInInkOnBox(dc, OPAQUE);
    ASSERT_TRUE(TextOutW(dc, 5, 7, L"8", 1));
    const Pixels pixels = bitmap.Read();
    ASSERT_EQ(pixels.size(), Ground().size());
    const Drawn drawn = DrawnOn(pixels);
    // Glyph edges may be smoothed into blends of the two colours; none is the ground.
    EXPECT_TRUE(drawn.ink && drawn.box);
    EXPECT_EQ(drawn.bounds.left, 5);
    EXPECT_EQ(drawn.bounds.top, 7);
    // The box is whole: every pixel in it is the glyph's or the background's.
    for (int y = drawn.bounds.top; y < drawn.bounds.bottom; ++y) {
        for (int x = drawn.bounds.left; x < drawn.bounds.right; ++x) {
            EXPECT_NE(ColorOf(pixels[static_cast<size_t>(y) * kWidth + x]), kGround) << x << "," << y;
        }
    }
    // Two characters take a wider box from the same corner.
    TestBitmap wider(kWidth, kHeight, Ground());
    WriteInInkOnBox(wider.dc(), OPAQUE);
    ASSERT_TRUE(TextOutW(wider.dc(), 5, 7, L"88", 2));
    const Drawn two = DrawnOn(wider.Read());
    EXPECT_EQ(two.bounds.left, 5);
    EXPECT_EQ(two.bounds.right - two.bounds.left, 2 * (drawn.bounds.right - drawn.bounds.left));
    EXPECT_EQ(two.bounds.bottom, drawn.bounds.bottom);
    // The box is the size that GetTextExtentPoint32W gives the text.
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, L"88", 2, &extent));
    EXPECT_EQ(extent.cx, two.bounds.right - two.bounds.left);
    EXPECT_EQ(extent.cy, two.bounds.bottom - two.bounds.top);
    EXPECT_FALSE(GetTextExtentPoint32W(nullptr, L"88", 2, &extent));
}

TEST(TextOutW, InTransparentModeDrawsTheGlyphsAlone) {
    TestBitmap bitmap(kWidth, kHeight, Ground());
    HDC dc = bitmap.dc();
    WriteInInkOnBox(dc, TRANSPARENT);
    ASSERT_TRUE(TextOutW(dc, 5, 7, L"8", 1));
    const Drawn drawn = DrawnOn(bitmap.Read());
    EXPECT_TRUE(drawn.ink);
    EXPECT_FALSE(drawn.box);
    EXPECT_GE(drawn.bounds.left, 5);
    EXPECT_GE(drawn.bounds.top, 7);
}

TEST(TextOutW, NothingToDrawSucceedsAndABadHandleFails) {
    TestBitmap bitmap(kWidth, kHeight, Ground());
    EXPECT_TRUE(TextOutW(bitmap.dc(), 0, 0, L"", 0));
    EXPECT_EQ(bitmap.Read(), Ground());
    EXPECT_FALSE(TextOutW(nullptr, 0, 0, L"8", 1));
}

}  // namespace
