// StretchBlt with SRCCOPY, pixel for pixel. The expected pixels come from a small reference of the
// platform's sampling rule, written here independently of the implementation:
//   growth (destination D >= source S on an axis): destination pixel d shows source pixel
//     floor(((2d + 1) S - 1) / 2D), the source pixel under d's centre, a boundary going to the lower;
//   shrink (D < S): source pixel j is folded into destination floor(((2j + 1) D - 1) / 2S), the
//     destination pixel under j's centre, except that a shrink to one pixel leaves out the last;
//   folded pixels combine by AND (BLACKONWHITE) or OR (WHITEONBLACK); COLORONCOLOR keeps the last
//     column and the first row of each fold.
// The same checks pass under Wine, which shows the rule is the platform's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <vector>

#include "platform/gdi/gdi_test_support.h"
#include "platform/win32.h"

namespace {

using gdi_test::DensePattern;
using gdi_test::Pattern;
using gdi_test::Pixels;
using gdi_test::TestBitmap;

struct Range {
    int first, end;  // source pixels [first, end)
};

// For each destination pixel, the source pixels it shows: a growth looks up each destination
// pixel, a shrink sends each source pixel to its destination.
std::vector<Range> Sampling(int src, int dst) {
    std::vector<Range> out(static_cast<size_t>(dst), Range{0, 0});
    const int64_t s = src, d = dst;
    if (dst >= src) {
        for (int64_t k = 0; k < d; ++k) {
            const int j = static_cast<int>(((2 * k + 1) * s - 1) / (2 * d));
            out[k] = Range{j, j + 1};
        }
        return out;
    }
    const int last = dst == 1 ? src - 1 : src;
    for (int64_t j = 0; j < last; ++j) {
        Range& r = out[((2 * j + 1) * d - 1) / (2 * s)];
        if (r.end == r.first) r.first = static_cast<int>(j);
        r.end = static_cast<int>(j + 1);
    }
    return out;
}

// The stretch of the sw x sh rectangle at (sx, sy) of `source` (w x h) to dstW x dstH over
// `background`. Source pixels outside the source bitmap take no part; a destination pixel left
// with none keeps the background.
Pixels Reference(const Pixels& source, int w, int h, int sx, int sy, int sw, int sh, int dstW, int dstH, int mode,
                 const Pixels& background) {
    std::vector<Range> columns = Sampling(sw, dstW), rows = Sampling(sh, dstH);
    auto clip = [](std::vector<Range>& ranges, int offset, int limit) {
        for (Range& r : ranges) {
            r.first = std::max(r.first + offset, 0);
            r.end = std::min(r.end + offset, limit);
        }
    };
    clip(columns, sx, w);
    clip(rows, sy, h);
    auto combine = [mode](uint32_t a, uint32_t b) { return mode == WHITEONBLACK ? (a | b) : (a & b); };
    // Fold the columns of every source row first, then the rows.
    Pixels folded(static_cast<size_t>(h) * dstW);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < dstW; ++x) {
            const Range& c = columns[x];
            if (c.end <= c.first) continue;
            uint32_t v = source[static_cast<size_t>(y) * w + (mode == COLORONCOLOR ? c.end - 1 : c.first)];
            if (mode != COLORONCOLOR) {
                for (int j = c.first + 1; j < c.end; ++j) v = combine(v, source[static_cast<size_t>(y) * w + j]);
            }
            folded[static_cast<size_t>(y) * dstW + x] = v;
        }
    }
    Pixels out = background;
    for (int y = 0; y < dstH; ++y) {
        const Range& r = rows[y];
        if (r.end <= r.first) continue;
        for (int x = 0; x < dstW; ++x) {
            if (columns[x].end <= columns[x].first) continue;
            uint32_t v = folded[static_cast<size_t>(r.first) * dstW + x];
            if (mode != COLORONCOLOR) {
                for (int j = r.first + 1; j < r.end; ++j) v = combine(v, folded[static_cast<size_t>(j) * dstW + x]);
            }
            out[static_cast<size_t>(y) * dstW + x] = v;
        }
    }
    return out;
}

// The whole stretched picture of `source` (w x h) at dstW x dstH.
Pixels Reference(const Pixels& source, int w, int h, int dstW, int dstH, int mode) {
    return Reference(source, w, h, 0, 0, w, h, dstW, dstH, mode, Pixels(static_cast<size_t>(dstW) * dstH));
}

// Pixels with few bits set, so that ORs of many stay distinct.
Pixels SparsePattern(int w, int h, uint32_t seed) {
    Pixels out = DensePattern(w, h, seed);
    for (uint32_t& p : out) p = ~p & 0xFFFFFF;
    return out;
}

// Where two pictures first differ, for a readable failure.
testing::AssertionResult SamePixels(const Pixels& got, const Pixels& want, int width) {
    if (got.size() != want.size()) return testing::AssertionFailure() << "size " << got.size() << " vs " << want.size();
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i]) {
            std::ostringstream text;
            text << "first difference at (" << i % width << ", " << i / width << "): got " << std::hex << got[i]
                 << ", want " << want[i];
            return testing::AssertionFailure() << text.str();
        }
    }
    return testing::AssertionSuccess();
}

TEST(StretchBlt, ShrinksAndGrowsEachAxisInEveryMode) {
    constexpr int kW = 13, kH = 11;
    struct Case {
        int w, h;
    };
    const Case sizes[] = {{5, 11}, {13, 4},  {1, 11}, {13, 1}, {2, 2},  {1, 1},   {12, 10},
                          {30, 11}, {13, 25}, {14, 12}, {40, 3}, {6, 33}, {26, 22}, {9, 17}};
    const int modes[] = {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR};
    for (int mode : modes) {
        const Pixels source = mode == WHITEONBLACK ? SparsePattern(kW, kH, 1) : DensePattern(kW, kH, 1);
        TestBitmap src(kW, kH, source);
        for (const Case& c : sizes) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << kW << "x" << kH << " to " << c.w << "x" << c.h);
            TestBitmap dst(c.w, c.h);
            ASSERT_TRUE(dst.valid());
            SetStretchBltMode(dst.dc(), mode);
            EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, c.w, c.h, src.dc(), 0, 0, kW, kH, SRCCOPY));
            EXPECT_TRUE(SamePixels(dst.Read(), Reference(source, kW, kH, c.w, c.h, mode), c.w));
        }
    }
}

// A part of the source, inside it or reaching past its edges: what lies outside takes no part.
TEST(StretchBlt, APartOfTheSourceAndPastItsEdges) {
    constexpr int kW = 12, kH = 9;
    const Pixels source = DensePattern(kW, kH, 2);
    TestBitmap src(kW, kH, source);
    struct Case {
        int sx, sy, sw, sh, dw, dh;
    };
    const Case cases[] = {
        {3, 2, 7, 5, 4, 11},    // inside
        {8, 0, 8, 9, 16, 9},    // growth past the right
        {-3, 0, 6, 9, 13, 9},   // growth past the left
        {6, 0, 12, 9, 5, 9},    // shrink past the right
        {-6, 0, 12, 9, 7, 9},   // shrink past the left
        {0, -4, 12, 8, 12, 17}, // growth past the top
        {0, 5, 12, 10, 12, 3},  // shrink past the bottom
        {-2, -2, 16, 13, 10, 30},
        {20, 0, 4, 4, 8, 8},    // wholly outside: nothing drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " at " << c.sx << "," << c.sy << " to " << c.dw << "x"
                                        << c.dh);
        const Pixels background = Pattern(c.dw, c.dh, 3);
        TestBitmap dst(c.dw, c.dh, background);
        EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, c.dw, c.dh, src.dc(), c.sx, c.sy, c.sw, c.sh, SRCCOPY));
        EXPECT_TRUE(SamePixels(dst.Read(),
                               Reference(source, kW, kH, c.sx, c.sy, c.sw, c.sh, c.dw, c.dh, BLACKONWHITE, background),
                               c.dw));
    }
}

// The sprite's size into every square from 2 x 2 to 1100 x 1100, as the zoom saver draws it.
TEST(StretchBlt, SpriteIntoEverySquareUpTo1100) {
    constexpr int kW = 82, kH = 103;
    const Pixels source = DensePattern(kW, kH, 3);
    TestBitmap src(kW, kH, source);
    for (int side = 2; side <= 1100; ++side) {
        TestBitmap dst(side, side);
        ASSERT_TRUE(dst.valid()) << side;
        ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, side, side, src.dc(), 0, 0, kW, kH, SRCCOPY)) << side;
        ASSERT_TRUE(SamePixels(dst.Read(), Reference(source, kW, kH, side, side, BLACKONWHITE), side)) << side;
    }
}

// Squares growing from the centre of a canvas, each stretched over the last, as the zoom saver
// draws them: a figure on black ground, read back after one, two or three stretches. Each read
// shows the latest square exactly over what the canvas held before.
TEST(StretchBlt, EachSquareGrownOverTheLastShowsExactly) {
    constexpr int kW = 82, kH = 103, kCanvasW = 180, kCanvasH = 120;
    Pixels source = DensePattern(kW, kH, 6);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Ground around a round figure, and black inside it too.
            const int dx = 2 * x - kW, dy = 2 * y - kH;
            if (dx * dx + dy * dy > kW * kW || (x + y) % 7 == 0) source[static_cast<size_t>(y) * kW + x] = 0;
        }
    }
    TestBitmap src(kW, kH, source);
    for (const bool patterned : {false, true}) {
        SCOPED_TRACE(patterned ? "over a pattern" : "over black");
        Pixels want = patterned ? Pattern(kCanvasW, kCanvasH, 7) : Pixels(static_cast<size_t>(kCanvasW) * kCanvasH);
        TestBitmap canvas(kCanvasW, kCanvasH, want);
        int stretches = 0;
        for (int half = 1; half <= kCanvasW / 2 + 3; half += 1 + half % 3) {
            const int side = 2 * half, left = kCanvasW / 2 - half, top = kCanvasH / 2 - half;
            ASSERT_TRUE(StretchBlt(canvas.dc(), left, top, side, side, src.dc(), 0, 0, kW, kH, SRCCOPY));
            const Pixels square = Reference(source, kW, kH, side, side, BLACKONWHITE);
            for (int y = std::max(top, 0); y < std::min(top + side, kCanvasH); ++y)
                for (int x = std::max(left, 0); x < std::min(left + side, kCanvasW); ++x)
                    want[static_cast<size_t>(y) * kCanvasW + x] = square[static_cast<size_t>(y - top) * side + (x - left)];
            if (++stretches % 3 == half % 3) continue;  // read after some, not all
            ASSERT_TRUE(SamePixels(canvas.Read(), want, kCanvasW)) << "square " << side;
        }
        EXPECT_TRUE(SamePixels(canvas.Read(), want, kCanvasW));
    }
}

// Clipped by the destination bitmap, a stretch shows exactly the visible part of the whole one.
TEST(StretchBlt, ClippedByTheDestinationShowsThatPartOfTheWhole) {
    constexpr int kW = 82, kH = 103;
    const Pixels source = DensePattern(kW, kH, 4);
    TestBitmap src(kW, kH, source);
    struct Case {
        int dstW, dstH, x, y, side;
    };
    const Case cases[] = {
        {320, 240, 0, -40, 320},    // a square as wide as a wide screen: rows above and below cut
        {320, 240, -50, -100, 420}, // cut on every side
        {100, 100, 60, 70, 90},     // cut at the right and bottom
        {100, 100, -30, 5, 41},     // a shrink cut at the left
        {50, 60, -7, -9, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " at " << c.x << "," << c.y << " in " << c.dstW << "x" << c.dstH);
        const Pixels background = Pattern(c.dstW, c.dstH, 5);
        TestBitmap dst(c.dstW, c.dstH, background);
        EXPECT_TRUE(StretchBlt(dst.dc(), c.x, c.y, c.side, c.side, src.dc(), 0, 0, kW, kH, SRCCOPY));
        const Pixels whole = Reference(source, kW, kH, c.side, c.side, BLACKONWHITE);
        Pixels want = background;
        for (int y = std::max(c.y, 0); y < std::min(c.y + c.side, c.dstH); ++y)
            for (int x = std::max(c.x, 0); x < std::min(c.x + c.side, c.dstW); ++x)
                want[static_cast<size_t>(y) * c.dstW + x] = whole[static_cast<size_t>(y - c.y) * c.side + (x - c.x)];
        EXPECT_TRUE(SamePixels(dst.Read(), want, c.dstW));
    }
}

TEST(StretchBlt, NegativeExtentsMirror) {
    // 4 to 6 samples 0, 0, 1, 2, 2, 3: not symmetric, so each way of mirroring shows.
    constexpr int kW = 4, kH = 4;
    const Pixels source = DensePattern(kW, kH, 6);
    TestBitmap src(kW, kH, source);
    struct Case {
        int x, y, w, h, sx, sy, sw, sh;
        bool mirrorX, mirrorY;  // which way the picture ends up
        bool mirrorSourceX;     // sampled from the far end of the source
    };
    const Case cases[] = {
        {5, 0, -6, 3, 0, 0, 4, 4, true, false, false},  // destination runs right to left
        {0, 0, 6, 3, 3, 0, -4, 4, true, false, true},   // source runs right to left
        {0, 5, 3, -6, 0, 0, 4, 4, false, true, false},  // destination runs bottom to top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx << ","
                                        << c.sy << " " << c.sw << "x" << c.sh);
        const int w = std::abs(c.w), h = std::abs(c.h);
        TestBitmap dst(w, h);
        EXPECT_TRUE(StretchBlt(dst.dc(), c.x, c.y, c.w, c.h, src.dc(), c.sx, c.sy, c.sw, c.sh, SRCCOPY));
        // A mirrored source is the source flipped, then stretched; a mirrored destination is the
        // stretched picture flipped.
        Pixels flipped = source;
        if (c.mirrorSourceX) {
            for (int y = 0; y < kH; ++y) std::reverse(flipped.begin() + y * kW, flipped.begin() + (y + 1) * kW);
        }
        Pixels want = Reference(flipped, kW, kH, w, h, BLACKONWHITE);
        if (c.mirrorX && !c.mirrorSourceX) {
            for (int y = 0; y < h; ++y) std::reverse(want.begin() + y * w, want.begin() + (y + 1) * w);
        }
        if (c.mirrorY) {
            for (int y = 0; y < h / 2; ++y) std::swap_ranges(want.begin() + y * w, want.begin() + (y + 1) * w,
                                                             want.begin() + (h - 1 - y) * w);
        }
        EXPECT_TRUE(SamePixels(dst.Read(), want, w));
    }
}

TEST(StretchBlt, EmptyExtentsDrawNothingAndSucceed) {
    const Pixels background = Pattern(4, 4, 7);
    TestBitmap src(4, 4, Pattern(4, 4, 8));
    TestBitmap dst(4, 4, background);
    EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, 0, 4, src.dc(), 0, 0, 4, 4, SRCCOPY));
    EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 4, 0, SRCCOPY));
    EXPECT_EQ(dst.Read(), background);
    EXPECT_FALSE(StretchBlt(dst.dc(), 0, 0, 4, 4, nullptr, 0, 0, 4, 4, SRCCOPY));
}

}  // namespace
