// StretchBlt. Each axis is mapped once per call: a growth repeats source pixels, a shrink folds
// runs of neighbouring source pixels into one, combined as the stretch mode says (AND for
// BLACKONWHITE, OR for WHITEONBLACK, one pixel kept for COLORONCOLOR and HALFTONE).
#include <algorithm>
#include <new>
#include <vector>

#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

struct Run {
    int first = 0;  // source index, relative to the source rectangle
    int count = 0;  // source pixels folded into this destination pixel
};

// For every destination index, the source run that it shows. Both directions sample at pixel
// centres, a centre that falls on a boundary taking the lower pixel: a growth shows at destination
// pixel d the source pixel under the centre of d, a shrink folds into d every source pixel whose
// centre falls in d. A shrink to a single pixel leaves out the last source pixel.
std::vector<Run> MapAxis(int srcLength, int dstLength) {
    std::vector<Run> map(static_cast<size_t>(dstLength));
    const int64_t src = srcLength, dst = dstLength;
    if (dst >= src) {
        for (int64_t d = 0; d < dst; ++d) map[d] = Run{static_cast<int>(((2 * d + 1) * src - 1) / (2 * dst)), 1};
    } else {
        const int64_t used = dst == 1 ? src - 1 : src;
        for (int64_t s = 0; s < used; ++s) {
            Run& run = map[((2 * s + 1) * dst - 1) / (2 * src)];
            if (run.count++ == 0) run.first = static_cast<int>(s);
        }
    }
    return map;
}

// COLORONCOLOR keeps one pixel of each run: the last of a run of columns, the first of a run of rows.
void KeepOne(std::vector<Run>& map, bool last) {
    for (Run& run : map) {
        if (run.count > 1) run = Run{last ? run.first + run.count - 1 : run.first, 1};
    }
}

// Mirrors a map for an axis that runs the other way in the source.
void Mirror(std::vector<Run>& map, int srcLength) {
    for (Run& run : map) run.first = srcLength - run.first - run.count;
}

// Restricts each run to source indices [low, high); runs left empty are not drawn.
void ClipRuns(std::vector<Run>& map, int low, int high) {
    for (Run& run : map) {
        const int first = std::max(run.first, low), last = std::min(run.first + run.count, high);
        run = last > first ? Run{first, last - first} : Run{0, 0};
    }
}

enum class Fold { And, Or, First };

template <Fold fold>
uint32_t Combine(uint32_t a, uint32_t b) {
    if constexpr (fold == Fold::And) return a & b;
    if constexpr (fold == Fold::Or) return a | b;
    return a;
}

// One destination row from the source rows of its run.
template <Fold fold>
void StretchRow(const Surface& from, int srcX, int srcY, const Run& rows, const std::vector<Run>& columns,
                int firstColumn, int width, uint32_t* out) {
    for (int k = 0; k < rows.count; ++k) {
        const uint32_t* line = from.pixels.data() + static_cast<size_t>(srcY + rows.first + k) * from.width + srcX;
        for (int c = 0; c < width; ++c) {
            const Run& run = columns[firstColumn + c];
            uint32_t value = line[run.first];
            for (int j = 1; j < run.count; ++j) value = Combine<fold>(value, line[run.first + j]);
            out[c] = k == 0 ? value : Combine<fold>(out[c], value);
        }
    }
}

struct Stretch {
    const Surface* from = nullptr;
    int srcX = 0, srcY = 0;  // surface coordinates of the source rectangle's corner
    std::vector<Run> columns, rows;
};

bool Draw(const PaintTarget& dst, const PaintTarget& src, Stretch& s, int64_t left, int64_t top, uint8_t code,
          uint32_t pattern, int mode) {
    // The destination pixels that are inside the clip and show some source pixel.
    int64_t x0 = std::max<int64_t>(left, dst.clip.left), y0 = std::max<int64_t>(top, dst.clip.top);
    int64_t x1 = std::min<int64_t>(left + static_cast<int64_t>(s.columns.size()), dst.clip.right);
    int64_t y1 = std::min<int64_t>(top + static_cast<int64_t>(s.rows.size()), dst.clip.bottom);
    while (x0 < x1 && s.columns[x0 - left].count == 0) ++x0;
    while (x1 > x0 && s.columns[x1 - 1 - left].count == 0) --x1;
    while (y0 < y1 && s.rows[y0 - top].count == 0) ++y0;
    while (y1 > y0 && s.rows[y1 - 1 - top].count == 0) --y1;
    if (x0 >= x1 || y0 >= y1) return true;
    const int width = static_cast<int>(x1 - x0);
    const int firstColumn = static_cast<int>(x0 - left);

    std::vector<uint32_t> line(static_cast<size_t>(width));
    const bool convert = dst.monochrome && !src.monochrome;
    const Run* previous = nullptr;
    for (int64_t y = y0; y < y1; ++y) {
        const Run& rows = s.rows[y - top];
        // A growth shows the same source rows on consecutive lines: fold them once.
        if (!previous || previous->first != rows.first || previous->count != rows.count) {
            switch (mode) {
                case BLACKONWHITE:
                    StretchRow<Fold::And>(*s.from, s.srcX, s.srcY, rows, s.columns, firstColumn, width, line.data());
                    break;
                case WHITEONBLACK:
                    StretchRow<Fold::Or>(*s.from, s.srcX, s.srcY, rows, s.columns, firstColumn, width, line.data());
                    break;
                default:
                    StretchRow<Fold::First>(*s.from, s.srcX, s.srcY, rows, s.columns, firstColumn, width, line.data());
                    break;
            }
            if (convert) {
                for (uint32_t& p : line) p = (p & kPixelMask) == kWhitePixel ? kWhitePixel : 0u;
            }
            previous = &rows;
        }
        ApplyRopRow(code, dst.surface->Row(static_cast<int>(y)) + x0, line.data(), pattern, width);
    }
    dst.surface->MarkDirty(RECT{static_cast<LONG>(x0), static_cast<LONG>(y0), static_cast<LONG>(x1),
                                static_cast<LONG>(y1)});
    return true;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

BOOL WINAPI StretchBlt(HDC dstDC, int x, int y, int width, int height, HDC srcDC, int srcX, int srcY, int srcWidth,
                       int srcHeight, DWORD rop) {
    const uint8_t code = RopCode(rop);
    if (!RopUsesSource(code)) return PatBlt(dstDC, x, y, width, height, rop);
    PaintTarget dst, src;
    if (!ResolvePaintTarget(dstDC, dst) || !ResolvePaintTarget(srcDC, src)) return FALSE;
    uint32_t pattern = 0;
    if (RopUsesPattern(code) && !PatternPixel(dst, pattern)) return TRUE;
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;
    if (!dst.surface || !src.surface) return TRUE;

    // A negative extent counts back from the given corner, that corner's pixel included, and runs
    // its rectangle the other way: a mirrored destination shows the map reversed, a mirrored
    // source is sampled from its far end.
    int64_t left = int64_t{x} + dst.origin.x, top = int64_t{y} + dst.origin.y;
    int64_t sLeft = int64_t{srcX} + src.origin.x, sTop = int64_t{srcY} + src.origin.y;
    int64_t w = width, h = height, sw = srcWidth, sh = srcHeight;
    const bool flipDstX = w < 0, flipDstY = h < 0, flipSrcX = sw < 0, flipSrcY = sh < 0;
    if (w < 0) left += w + 1, w = -w;
    if (h < 0) top += h + 1, h = -h;
    if (sw < 0) sLeft += sw + 1, sw = -sw;
    if (sh < 0) sTop += sh + 1, sh = -sh;
    constexpr int64_t kLimit = 1 << 24;  // far beyond any surface: refuse rather than allocate maps
    if (w > kLimit || h > kLimit || sw > kLimit || sh > kLimit) return FALSE;

    try {
        Stretch s;
        s.columns = MapAxis(static_cast<int>(sw), static_cast<int>(w));
        s.rows = MapAxis(static_cast<int>(sh), static_cast<int>(h));
        if (dst.dc->stretchMode != BLACKONWHITE && dst.dc->stretchMode != WHITEONBLACK) {
            KeepOne(s.columns, true);
            KeepOne(s.rows, false);
        }
        if (flipSrcX) Mirror(s.columns, static_cast<int>(sw));
        if (flipSrcY) Mirror(s.rows, static_cast<int>(sh));
        if (flipDstX) std::reverse(s.columns.begin(), s.columns.end());
        if (flipDstY) std::reverse(s.rows.begin(), s.rows.end());
        // Source pixels outside the source's clip take no part.
        ClipRuns(s.columns, static_cast<int>(std::max<int64_t>(src.clip.left - sLeft, 0)),
                 static_cast<int>(std::clamp<int64_t>(src.clip.right - sLeft, 0, sw)));
        ClipRuns(s.rows, static_cast<int>(std::max<int64_t>(src.clip.top - sTop, 0)),
                 static_cast<int>(std::clamp<int64_t>(src.clip.bottom - sTop, 0, sh)));
        s.srcX = static_cast<int>(std::clamp<int64_t>(sLeft, INT32_MIN, INT32_MAX));
        s.srcY = static_cast<int>(std::clamp<int64_t>(sTop, INT32_MIN, INT32_MAX));
        // Reading and writing the same surface: read from a copy.
        Surface copy;
        s.from = src.surface;
        if (src.surface == dst.surface) {
            copy = *src.surface;
            s.from = &copy;
        }
        return Draw(dst, src, s, left, top, code, pattern, dst.dc->stretchMode) ? TRUE : FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}
