// StretchBlt with extents far larger than any bitmap: only the visible part is worked out, so they
// draw what shows and neither fail nor take memory for what does not.
#include <gtest/gtest.h>

#include <climits>

#include "platform/gdi/gdi_internal.h"
#include "platform/win32.h"

namespace {

struct Bitmap {
    Bitmap(int w, int h) : dc(CreateCompatibleDC(nullptr)), bitmap(CreateBitmap(w, h, 1, 32, nullptr)) {
        original = SelectObject(dc, bitmap);
    }
    ~Bitmap() {
        SelectObject(dc, original);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ original = nullptr;
};

TEST(StretchExtremes, AHugeGrowthShowsItsFirstPixels) {
    Bitmap src(2, 2), dst(8, 4);
    SetPixel(src.dc, 0, 0, RGB(10, 20, 30));
    SetPixel(src.dc, 1, 0, RGB(40, 50, 60));
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, INT_MAX, INT_MAX, src.dc, 0, 0, 2, 2, SRCCOPY));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(dst.dc, x, y), RGB(10, 20, 30)) << x << "," << y;
    }
    // A source running backwards from its right column shows that column first.
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, INT_MAX, 1, src.dc, 1, 0, -2, 1, SRCCOPY));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(dst.dc, x, 0), RGB(40, 50, 60)) << x;
    // A destination running backwards from its right column starts the picture there.
    ASSERT_TRUE(StretchBlt(dst.dc, 7, 1, INT_MIN + 1, 1, src.dc, 1, 0, -2, 1, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 7, 1), RGB(40, 50, 60));
}

TEST(StretchExtremes, AHugeShrinkFoldsWhatExists) {
    Bitmap src(4, 1), dst(2, 1);
    const COLORREF colours[] = {RGB(0xF0, 0xFF, 0xFF), RGB(0xFF, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0xF3), RGB(0xFF, 0xFF, 0xFE)};
    for (int x = 0; x < 4; ++x) SetPixel(src.dc, x, 0, colours[x]);
    SetPixel(dst.dc, 1, 0, RGB(1, 2, 3));
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, INT_MAX, 1, SRCCOPY));
    // The first destination pixel folds source pixels 0 .. 2^30, of which only 0 .. 3 exist; the
    // second would show only pixels that do not exist and is left alone.
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(0xF0, 0x0F, 0xF2));
    EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(1, 2, 3));
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, INT_MIN, 0, INT_MIN, INT_MIN, SRCCOPY));
    EXPECT_TRUE(StretchBlt(dst.dc, INT_MIN, INT_MIN, INT_MIN, INT_MIN, src.dc, 0, 0, 4, 1, SRCCOPY));
}

}  // namespace
