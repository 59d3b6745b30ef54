// BitBlt, PatBlt and FillRect over small patterned bitmaps: every raster operation the system
// uses, clipping at each edge, overlapping copies, monochrome conversions, and reading pixels
// back with GetPixel and GetDIBits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/gdi/gdi_test_support.h"
#include "platform/win32.h"

namespace {

using gdi_test::Pattern;
using gdi_test::Pixels;
using gdi_test::TestBitmap;

// A pixel's colour is its low 24 bits; an operation that inverts must drop the ones it makes in
// the top byte.
constexpr uint32_t kMask = 0xFFFFFF;
constexpr COLORREF kBrushColor = RGB(0x5A, 0xC3, 0x3C);
// The same colour as a pixel: red is in the high byte here but in the low byte of a COLORREF
// (0x3CC35A). The three channels differ, so a swap of red and blue would show.
constexpr uint32_t kBrushPixel = 0x5AC33C;

struct RopCase {
    const char* name;
    DWORD rop;
    // The operation written out on whole pixels, so that the expected result does not come from
    // the ROP code's truth table.
    std::function<uint32_t(uint32_t p, uint32_t s, uint32_t d)> result;
};

// Later tests pick entries by position (0 SRCCOPY, 1 SRCAND, 2 SRCPAINT, 3 SRCINVERT, 8
// BLACKNESS), so inserting or reordering entries changes what those tests expect. SRCERASE,
// NOTSRCERASE and MERGEPAINT have no loop of their own in ApplyRopRow and go through its truth
// table.
const RopCase kRops[] = {
    {"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
    {"SRCAND", SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
    {"SRCPAINT", SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
    {"SRCINVERT", SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
    {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s & kMask; }},
    {"SRCERASE", SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d & kMask; }},
    {"NOTSRCERASE", NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d) & kMask; }},
    {"MERGEPAINT", MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return (~s & kMask) | d; }},
    {"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
    {"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return kMask; }},
    {"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
    {"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
    {"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d & kMask; }},
};

bool UsesSource(DWORD rop) {
    const unsigned code = (rop >> 16) & 0xFF;
    // Bits two apart in the code are the results for the same pattern and destination with the
    // source bit 0 and 1; if any pair differs, the source matters. PATCOPY, 0xF0: 0x3C ^ 0xF0 =
    // 0xCC, and 0xCC & 0x33 = 0, so no source. SRCCOPY, 0xCC: 0x33 ^ 0xCC = 0xFF, which leaves
    // 0x33.
    return (((code >> 2) ^ code) & 0x33) != 0;
}

// The expected destination after a blit of (w x h) at (x, y) from (sx, sy), clipped to both
// bitmaps, with `op` applied where both pixels exist.
Pixels Expected(const Pixels& dst, int dstW, int dstH, const Pixels* src, int srcW, int srcH, int x, int y, int w,
                int h, int sx, int sy, const std::function<uint32_t(uint32_t, uint32_t, uint32_t)>& op) {
    // Starting from the old destination means that every pixel skipped below is expected
    // unchanged.
    Pixels out = dst;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const int dx = x + col, dy = y + row;
            if (dx < 0 || dy < 0 || dx >= dstW || dy >= dstH) continue;
            uint32_t s = 0;
            if (src) {
                const int px = sx + col, py = sy + row;
                // A destination pixel whose source pixel does not exist is left alone, not
                // combined with black.
                if (px < 0 || py < 0 || px >= srcW || py >= srcH) continue;
                s = (*src)[static_cast<size_t>(py) * srcW + px];
            }
            uint32_t& d = out[static_cast<size_t>(dy) * dstW + dx];
            // Each destination pixel is visited once, so d still holds its old value here. The
            // pattern is fixed to kBrushPixel: a caller whose operation reads the pattern must
            // have a brush of kBrushColor selected.
            d = op(kBrushPixel, s, d) & kMask;
        }
    }
    return out;
}

TEST(BitBlt, EachRasterOperationOnPatternedBitmaps) {
    constexpr int kW = 8, kH = 6;
    const Pixels source = Pattern(kW, kH, 1), target = Pattern(kW, kH, 2);
    TestBitmap src(kW, kH, source);
    HBRUSH brush = CreateSolidBrush(kBrushColor);
    for (const RopCase& c : kRops) {
        SCOPED_TRACE(c.name);
        // A fresh destination for each operation, as most of them depend on what was there before.
        TestBitmap dst(kW, kH, target);
        ASSERT_TRUE(src.valid() && dst.valid());
        HGDIOBJ oldBrush = SelectObject(dst.dc(), brush);
        // The area lies inside both bitmaps, so only the operation is tested. Five pixels a row
        // take Combine and Transform through one group of four and then one pixel of the
        // remainder.
        EXPECT_TRUE(BitBlt(dst.dc(), 1, 2, 5, 3, src.dc(), 2, 1, c.rop));
        // The shared brush is taken out of each DC before that DC goes, so that it is selected
        // nowhere when it is deleted after the loop.
        SelectObject(dst.dc(), oldBrush);
        EXPECT_EQ(dst.Read(), Expected(target, kW, kH, &source, kW, kH, 1, 2, 5, 3, 2, 1, c.result));
    }
    DeleteObject(brush);
}

TEST(PatBlt, EachOperationWithoutASource) {
    constexpr int kW = 7, kH = 5;
    const Pixels target = Pattern(kW, kH, 3);
    HBRUSH brush = CreateSolidBrush(kBrushColor);
    for (const RopCase& c : kRops) {
        if (UsesSource(c.rop)) continue;
        SCOPED_TRACE(c.name);
        TestBitmap dst(kW, kH, target);
        HGDIOBJ oldBrush = SelectObject(dst.dc(), brush);
        EXPECT_TRUE(PatBlt(dst.dc(), 2, 1, 4, 3, c.rop));
        SelectObject(dst.dc(), oldBrush);
        EXPECT_EQ(dst.Read(), Expected(target, kW, kH, nullptr, 0, 0, 2, 1, 4, 3, 0, 0, c.result));
    }
    DeleteObject(brush);
    TestBitmap dst(kW, kH, target);
    // The refused call must also leave the bitmap untouched, which the next line checks.
    EXPECT_FALSE(PatBlt(dst.dc(), 0, 0, 2, 2, SRCCOPY)) << "an operation that needs a source";
    EXPECT_EQ(dst.Read(), target);
}

// Black over whole rows of a bitmap large enough to span many pages, from and to rows that begin
// and end inside a page, then drawing again where the black went.
TEST(PatBlt, BlackOverWholeRowsOfALargeBitmap) {
    // A row is 1030 * 4 = 4120 bytes, 24 more than a 4096-byte page, so row starts drift through
    // the pages. The whole bitmap is 288400 bytes, well over the 64 KB from which a block gets its
    // own mapping. Ten tiles by ten cover it exactly.
    constexpr int kW = 1030, kH = 70, kTileW = 103, kTileH = 7;
    const Pixels tile = Pattern(kTileW, kTileH, 21);
    TestBitmap source(kTileW, kTileH, tile);
    Pixels patterned(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) patterned[static_cast<size_t>(y) * kW + x] = tile[(y % kTileH) * kTileW + x % kTileW];
    }
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    struct Case {
        const char* name;
        int top, bottom;
        bool fillRect;
    };
    // Rows 3 to 9 span bytes 12360 to 37080 of the pixels: they begin 72 bytes into one 4096-byte
    // page and end 216 bytes into another, so the partial pages at both ends must keep their
    // neighbours' pixels.
    const Case cases[] = {
        {"every row", 0, kH, false}, {"rows inside pages", 3, 9, false}, {"the first row", 0, 1, false},
        {"the last rows", 61, kH, false}, {"FillRect's black brush", 20, 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBitmap bitmap(kW, kH);
        for (int y = 0; y < kH; y += kTileH) {
            for (int x = 0; x < kW; x += kTileW) BitBlt(bitmap.dc(), x, y, kTileW, kTileH, source.dc(), 0, 0, SRCCOPY);
        }
        // Checks the tiling first, so that a later mismatch can be put down to the black fill.
        ASSERT_EQ(bitmap.Read(), patterned);
        if (c.fillRect) {
            const RECT rows{0, c.top, kW, c.bottom};
            FillRect(bitmap.dc(), &rows, black);
        } else {
            EXPECT_TRUE(PatBlt(bitmap.dc(), 0, c.top, kW, c.bottom - c.top, BLACKNESS));
        }
        Pixels expected = patterned;
        std::fill(expected.begin() + static_cast<ptrdiff_t>(c.top) * kW,
                  expected.begin() + static_cast<ptrdiff_t>(c.bottom) * kW, 0u);
        EXPECT_EQ(bitmap.Read(), expected);
        // The middle row lies inside the black band in each case, even the one-row band: (0 + 1) /
        // 2 = 0.
        const int y = (c.top + c.bottom) / 2;
        BitBlt(bitmap.dc(), 500, y, kTileW, 1, source.dc(), 0, 0, SRCCOPY);
        // The strip comes from the tile's row 0 whatever y is, because the blit's source row is 0.
        std::copy_n(tile.begin(), kTileW, expected.begin() + static_cast<ptrdiff_t>(y) * kW + 500);
        EXPECT_EQ(bitmap.Read(), expected) << "drawn on after the black";
    }
    DeleteObject(black);
}

TEST(BitBlt, ClipsToTheDestinationAndTheSourceAtEveryEdge) {
    constexpr int kDstW = 7, kDstH = 5, kSrcW = 6, kSrcH = 4;
    const Pixels source = Pattern(kSrcW, kSrcH, 4), target = Pattern(kDstW, kDstH, 5);
    TestBitmap src(kSrcW, kSrcH, source);
    struct Case {
        int x, y, w, h, sx, sy;
    };
    // For the case with all edges at once, the source lies 2 columns and 1 row ahead of the
    // destination. The destination's left and top edges cut the start and the source's right and
    // bottom edges the end, leaving destination columns 0..3 and rows 0..2, from source columns
    // 2..5 and rows 1..3.
    const Case cases[] = {
        {-2, 1, 5, 2, 0, 0},    // off the destination's left
        {5, 1, 5, 2, 0, 0},     // past its right
        {1, -3, 3, 5, 0, 0},    // off its top
        {1, 3, 3, 5, 0, 0},     // past its bottom
        {1, 1, 4, 2, -2, 0},    // the source's left
        {1, 1, 4, 2, 4, 0},     // its right
        {1, 1, 3, 3, 0, -2},    // its top
        {1, 1, 3, 3, 0, 3},     // its bottom
        {-3, -2, 20, 20, -1, -1},  // all edges at once
        {-10, 0, 5, 5, 0, 0},   // wholly outside the destination
        {0, 0, 5, 5, 10, 10},   // wholly outside the source
        {0, 0, 0, 3, 0, 0},     // empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx << ","
                                        << c.sy);
        TestBitmap dst(kDstW, kDstH, target);
        // A blit clipped away to nothing still succeeds: the last three cases expect TRUE and an
        // unchanged bitmap.
        EXPECT_TRUE(BitBlt(dst.dc(), c.x, c.y, c.w, c.h, src.dc(), c.sx, c.sy, SRCCOPY));
        EXPECT_EQ(dst.Read(), Expected(target, kDstW, kDstH, &source, kSrcW, kSrcH, c.x, c.y, c.w, c.h, c.sx, c.sy,
                                       kRops[0].result));
        TestBitmap inverted(kDstW, kDstH, target);
        // The same clipping with an operation that reads the destination, so a pixel combined
        // twice shows, which a repeated copy would hide.
        EXPECT_TRUE(BitBlt(inverted.dc(), c.x, c.y, c.w, c.h, src.dc(), c.sx, c.sy, SRCINVERT));
        EXPECT_EQ(inverted.Read(), Expected(target, kDstW, kDstH, &source, kSrcW, kSrcH, c.x, c.y, c.w, c.h, c.sx,
                                            c.sy, kRops[3].result));
    }
}

TEST(BitBlt, WholeRowsBetweenBitmapsOfOneWidth) {
    constexpr int kW = 5;
    const Pixels source = Pattern(kW, 4, 13), target = Pattern(kW, 6, 14);
    TestBitmap src(kW, 4, source);
    TestBitmap dst(kW, 6, target);
    // Full-width rows, which lie one after another in both bitmaps. Four are asked for but three
    // exist on each side: rows 3..5 of the destination and 1..3 of the source.
    EXPECT_TRUE(BitBlt(dst.dc(), 0, 3, kW, 4, src.dc(), 0, 1, SRCCOPY));
    EXPECT_EQ(dst.Read(), Expected(target, kW, 6, &source, kW, 4, 0, 3, kW, 4, 0, 1, kRops[0].result));
}

TEST(BitBlt, NegativeExtentsCountBackFromTheCorner) {
    constexpr int kW = 6, kH = 4;
    const Pixels source = Pattern(kW, kH, 6), target = Pattern(kW, kH, 7);
    TestBitmap src(kW, kH, source);
    TestBitmap dst(kW, kH, target);
    // (4, 3) with -2 x -2 covers columns 3..4 and rows 2..3, from source columns 2..3, rows 0..1.
    EXPECT_TRUE(BitBlt(dst.dc(), 4, 3, -2, -2, src.dc(), 3, 1, SRCCOPY));
    // Expected loops upwards from its corner and takes only positive extents, so it is given the
    // rectangle already turned round: (3, 2) from (2, 0), 2 x 2.
    EXPECT_EQ(dst.Read(), Expected(target, kW, kH, &source, kW, kH, 3, 2, 2, 2, 2, 0, kRops[0].result));
    TestBitmap filled(kW, kH, target);
    EXPECT_TRUE(PatBlt(filled.dc(), 4, 3, -2, -2, BLACKNESS));
    EXPECT_EQ(filled.Read(), Expected(target, kW, kH, nullptr, 0, 0, 3, 2, 2, 2, 0, 0, kRops[8].result));
}

TEST(BitBlt, OverlappingCopiesWithinOneBitmap) {
    constexpr int kW = 9, kH = 7;
    const Pixels start = Pattern(kW, kH, 8);
    struct Case {
        int x, y, sx, sy;
        DWORD rop;
        // The position of `rop` in kRops; the two must name the same operation.
        int ropIndex;
    };
    // The destination lies after the source in some cases and before it in others, so no single
    // order of rows or columns would suit them all. {3, 0, 0, 0} overlaps within each row. The
    // last three combine with the destination, for which ApplyRopRow accepts no overlapping rows.
    const Case cases[] = {{2, 1, 0, 0, SRCCOPY, 0}, {0, 0, 2, 1, SRCCOPY, 0},   {3, 0, 0, 0, SRCCOPY, 0},
                          {0, 2, 0, 0, SRCCOPY, 0}, {2, 2, 1, 1, SRCINVERT, 3}, {0, 0, 1, 0, SRCPAINT, 2},
                          {1, 0, 0, 0, SRCAND, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " from " << c.sx << "," << c.sy << " rop " << c.rop);
        TestBitmap bitmap(kW, kH, start);
        // All of these 6 x 5 areas fit in the 9 x 7 bitmap, so clipping plays no part.
        EXPECT_TRUE(BitBlt(bitmap.dc(), c.x, c.y, 6, 5, bitmap.dc(), c.sx, c.sy, c.rop));
        // The whole source is read before any of it is overwritten.
        EXPECT_EQ(bitmap.Read(), Expected(start, kW, kH, &start, kW, kH, c.x, c.y, 6, 5, c.sx, c.sy,
                                          kRops[c.ropIndex].result));
    }
}

TEST(BitBlt, NeedsASourceOnlyWhenTheOperationReadsOne) {
    TestBitmap dst(3, 3, Pattern(3, 3, 9));
    EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    SelectObject(dst.dc(), GetStockObject(GRAY_BRUSH));
    // PATCOPY reads only the brush, so a null source DC is accepted; the stock grey then shows as
    // 128 in each channel.
    EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, nullptr, 0, 0, PATCOPY));
    EXPECT_EQ(GetPixel(dst.dc(), 1, 1), RGB(128, 128, 128));
    SelectObject(dst.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(FillRect, PaintsTheBrushClippedAndOnlyInside) {
    constexpr int kW = 6, kH = 5;
    const Pixels target = Pattern(kW, kH, 10);
    struct Case {
        RECT rect;
        int brush;  // stock index, or -1 for a brush of kBrushColor
        // The area expected to change, already clipped and put in order, since Expected would draw
        // nothing for a reversed rectangle.
        RECT painted;
        uint32_t pixel;
    };
    const Case cases[] = {
        {{1, 1, 4, 3}, BLACK_BRUSH, {1, 1, 4, 3}, 0x000000},
        {{1, 1, 4, 3}, WHITE_BRUSH, {1, 1, 4, 3}, 0xFFFFFF},
        {{0, 0, 2, 2}, LTGRAY_BRUSH, {0, 0, 2, 2}, 0xC0C0C0},
        {{0, 0, 2, 2}, GRAY_BRUSH, {0, 0, 2, 2}, 0x808080},
        {{0, 0, 2, 2}, DKGRAY_BRUSH, {0, 0, 2, 2}, 0x404040},
        {{-3, -3, 2, 9}, -1, {0, 0, 2, 5}, kBrushPixel},
        {{4, 2, 100, 100}, -1, {4, 2, 6, 5}, kBrushPixel},
        {{4, 3, 2, 1}, BLACK_BRUSH, {3, 2, 5, 4}, 0x000000},  // given right to left, bottom to top
        {{2, 2, 2, 4}, BLACK_BRUSH, {0, 0, 0, 0}, 0},         // empty
    };
    HBRUSH brush = CreateSolidBrush(kBrushColor);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                                        << c.rect.bottom);
        TestBitmap dst(kW, kH, target);
        // Stock indexes start at 0, so a negative value can stand for the test's own brush.
        HBRUSH used = c.brush < 0 ? brush : static_cast<HBRUSH>(GetStockObject(c.brush));
        // The result is 1 for the empty rectangle too, though nothing is painted.
        EXPECT_EQ(FillRect(dst.dc(), &c.rect, used), 1);
        const RECT& p = c.painted;
        EXPECT_EQ(dst.Read(), Expected(target, kW, kH, nullptr, 0, 0, p.left, p.top, p.right - p.left,
                                       p.bottom - p.top, 0, 0, [&](uint32_t, uint32_t, uint32_t) { return c.pixel; }));
    }
    // The null brush paints nothing; a handle that is no brush leaves the DC's own brush to paint.
    TestBitmap dst(kW, kH, target);
    const RECT all{0, 0, kW, kH};
    EXPECT_EQ(FillRect(dst.dc(), &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
    EXPECT_EQ(dst.Read(), target);
    HGDIOBJ oldBrush = SelectObject(dst.dc(), brush);
    // The DC's handle serves as a valid handle of the wrong kind. The brush selected just before
    // differs from the pattern, so the pixel read next shows which brush painted.
    EXPECT_EQ(FillRect(dst.dc(), &all, reinterpret_cast<HBRUSH>(dst.dc())), 1);
    // GetPixel returns a COLORREF, hence kBrushColor here and not kBrushPixel.
    EXPECT_EQ(GetPixel(dst.dc(), 3, 3), kBrushColor);
    SelectObject(dst.dc(), oldBrush);
    DeleteObject(brush);
}

TEST(Monochrome, ConversionsBetweenColourAndMonochrome) {
    HDC fresh = CreateCompatibleDC(nullptr);
    // A new memory DC holds a monochrome bitmap, so a bitmap compatible with it is monochrome too.
    HBITMAP monoBitmap = CreateCompatibleBitmap(fresh, 4, 1);
    HGDIOBJ original = SelectObject(fresh, monoBitmap);
    // Colour to monochrome: the background colour (white) becomes white, every other colour black.
    const Pixels colours = {0xFFFFFF, 0xFEFFFF, 0x000000, 0xFF0000};
    TestBitmap colour(4, 1, colours);
    EXPECT_TRUE(BitBlt(fresh, 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY));
    const COLORREF mono[] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(fresh, x, 0), mono[x]) << x;
    // Monochrome to colour: black and white as the text and background colours, black and white.
    TestBitmap back(4, 1, Pattern(4, 1, 11));
    EXPECT_TRUE(BitBlt(back.dc(), 0, 0, 4, 1, fresh, 0, 0, SRCCOPY));
    EXPECT_EQ(back.Read(), (Pixels{0xFFFFFF, 0, 0, 0}));
    // SetPixel on a monochrome bitmap takes the nearer of black and white.
    EXPECT_EQ(SetPixel(fresh, 0, 0, RGB(200, 200, 200)), RGB(255, 255, 255));
    EXPECT_EQ(SetPixel(fresh, 1, 0, RGB(100, 100, 100)), RGB(0, 0, 0));
    EXPECT_EQ(SetPixel(fresh, 2, 0, RGB(200, 0, 0)), RGB(0, 0, 0));
    SelectObject(fresh, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(PatBlt(fresh, 0, 0, 4, 1, PATCOPY));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(fresh, x, 0), RGB(255, 255, 255)) << x;
    // Puts the DC's first bitmap back, so that monoBitmap is no longer selected when it is
    // deleted.
    SelectObject(fresh, original);

    // The 1x1 default bitmap of a new DC is drawn on like any other.
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(PatBlt(other, 0, 0, 5, 5, BLACKNESS));
    EXPECT_EQ(GetPixel(other, 0, 0), RGB(0, 0, 0));
    // The 5 x 5 fill is clipped to the single pixel; a column further there is still no bitmap.
    EXPECT_EQ(GetPixel(other, 1, 0), CLR_INVALID);
    EXPECT_TRUE(PatBlt(other, 0, 0, 5, 5, WHITENESS));
    EXPECT_EQ(GetPixel(other, 0, 0), RGB(255, 255, 255));
    DeleteDC(other);
    DeleteObject(monoBitmap);
    DeleteDC(fresh);
}

TEST(Pixels, SetAndGetInsideAndOutside) {
    TestBitmap bitmap(4, 3);
    EXPECT_EQ(SetPixel(bitmap.dc(), 3, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(bitmap.dc(), 3, 2), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(bitmap.dc(), 0, 0), RGB(0, 0, 0)) << "a new bitmap is black";
    // One pixel beyond each of the four edges: the last valid column is 3 and the last valid row
    // is 2.
    for (POINT p : {POINT{-1, 0}, POINT{4, 0}, POINT{0, -1}, POINT{0, 3}}) {
        EXPECT_EQ(GetPixel(bitmap.dc(), p.x, p.y), CLR_INVALID) << p.x << "," << p.y;
    }
}

TEST(GetDIBits, ReadsTopDownAndBottomUp) {
    constexpr int kW = 3, kH = 4;
    const Pixels pixels = Pattern(kW, kH, 12);
    TestBitmap bitmap(kW, kH, pixels);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With no buffer and a zero bit count the call only fills in the header, from which the later
    // calls take their format.
    EXPECT_EQ(GetDIBits(bitmap.dc(), bitmap.bitmap(), 0, kH, nullptr, &info, DIB_RGB_COLORS), kH);
    EXPECT_EQ(info.bmiHeader.biWidth, kW);
    EXPECT_EQ(info.bmiHeader.biHeight, kH);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    // At 32 bits a pixel the rows need no padding: 3 * 4 * 4 = 48 bytes.
    EXPECT_EQ(info.bmiHeader.biSizeImage, static_cast<DWORD>(kW * kH * 4));

    EXPECT_EQ(bitmap.Read(), pixels);
    // A filler value in each pixel shows where the call stops writing.
    Pixels rows(kW * kH, 0xABCDEF);
    info.bmiHeader.biHeight = kH;  // bottom-up: scan line 0 is the bottom row
    ASSERT_EQ(GetDIBits(bitmap.dc(), bitmap.bitmap(), 1, 2, rows.data(), &info, DIB_RGB_COLORS), 2);
    for (int line = 0; line < 2; ++line) {
        for (int x = 0; x < kW; ++x) {
            EXPECT_EQ(rows[line * kW + x] & kMask, pixels[(kH - 2 - line) * kW + x]) << line << "," << x;
        }
    }
    EXPECT_EQ(rows[2 * kW], 0xABCDEFu) << "nothing written past the lines asked for";
    EXPECT_EQ(GetDIBits(bitmap.dc(), bitmap.bitmap(), 2, 10, rows.data(), &info, DIB_RGB_COLORS), 2);
    info.bmiHeader.biHeight = -kH;
    EXPECT_EQ(GetDIBits(bitmap.dc(), bitmap.bitmap(), 1, 10, rows.data(), &info, DIB_RGB_COLORS), 3);
    // Scan lines count from the bottom here too, but the buffer holds them top row first.
    EXPECT_EQ(rows[0] & kMask, pixels[0]);
    EXPECT_EQ(rows[2 * kW] & kMask, pixels[2 * kW]);
    // A missing DC or a missing bitmap gives 0 lines.
    EXPECT_EQ(GetDIBits(nullptr, bitmap.bitmap(), 0, kH, rows.data(), &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(bitmap.dc(), nullptr, 0, kH, rows.data(), &info, DIB_RGB_COLORS), 0);
}

}  // namespace
