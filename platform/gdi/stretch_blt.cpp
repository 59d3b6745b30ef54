// StretchBlt. Each axis is mapped once per call, for the visible part of the destination only: a
// growth repeats source pixels, a shrink folds runs of neighbouring source pixels into one,
// combined as the stretch mode says (AND for BLACKONWHITE, OR for WHITEONBLACK, one pixel kept for
// COLORONCOLOR and HALFTONE).
#include <algorithm>
#include <new>
#include <vector>

#include "platform/gdi/deferred_drawing.h"
#include "platform/gdi/pixel_runs.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

struct Run {
    int64_t first = 0;  // source surface index
    int64_t count = 0;  // source pixels folded into this destination pixel; 0 draws nothing
};

// One axis of a stretch: a destination extent of `dstLength` pixels from `dstStart` showing a
// source extent of `srcLength` pixels from `srcStart`, each of them possibly running backwards.
struct Axis {
    int64_t dstStart = 0, dstLength = 0, srcStart = 0, srcLength = 0;
    bool dstBackwards = false, srcBackwards = false;
};

// The source pixels, relative to the source extent, that destination pixel d shows. Both
// directions sample at pixel centres, a centre that falls on a boundary taking the lower pixel: a
// growth shows at d the source pixel under the centre of d; a shrink folds into d every source
// pixel whose centre falls in d, that is from the first j with (2j + 1) D - 1 >= 2 S d. A shrink to
// a single pixel leaves out the last source pixel.
Run Sample(int64_t d, int64_t src, int64_t dst) {
    // Unsigned: the products reach 2^63 for extents near 2^31.
    const auto ud = static_cast<uint64_t>(d), us = static_cast<uint64_t>(src), ut = static_cast<uint64_t>(dst);
    if (dst >= src) return Run{static_cast<int64_t>(((2 * ud + 1) * us - 1) / (2 * ut)), 1};
    auto firstOf = [&](uint64_t k) {
        const uint64_t scaled = 2 * us * k + 1;
        return scaled <= ut ? int64_t{0} : static_cast<int64_t>((scaled - ut + 2 * ut - 1) / (2 * ut));
    };
    const int64_t first = firstOf(ud);
    const int64_t end = d + 1 < dst ? firstOf(ud + 1) : (dst == 1 ? src - 1 : src);
    return Run{first, end - first};
}

// Sample for a growth, one destination pixel after another: the quotient of the same division,
// kept with its remainder, moves by at most one source pixel a step. A division per pixel was
// most of a saver's cost of mapping a stretch to a new size each frame.
struct GrowthSampler {
    uint64_t quotient = 0, remainder = 0, step = 0, divisor = 0;

    Run Start(int64_t d, int64_t src, int64_t dst) {
        step = 2 * static_cast<uint64_t>(src);
        divisor = 2 * static_cast<uint64_t>(dst);
        const uint64_t numerator = (2 * static_cast<uint64_t>(d) + 1) * static_cast<uint64_t>(src) - 1;
        quotient = numerator / divisor;
        remainder = numerator % divisor;
        return Run{static_cast<int64_t>(quotient), 1};
    }
    // The next destination pixel, or the one before.
    Run Step(bool back) {
        if (!back) {
            remainder += step;
            if (remainder >= divisor) {
                remainder -= divisor;
                ++quotient;
            }
        } else if (remainder >= step) {
            remainder -= step;
        } else {
            remainder += divisor - step;
            --quotient;
        }
        return Run{static_cast<int64_t>(quotient), 1};
    }
};

// The runs of the destination pixels [visibleStart, visibleEnd) of an axis, in surface
// coordinates, cut to the source pixels [srcLow, srcHigh) that exist. `keep` is 0 to fold whole
// runs, -1 to keep only each run's first pixel, 1 only its last. Into `map`, whose room is kept
// from one stretch to the next. Throws std::bad_alloc.
void MapAxis(const Axis& axis, int64_t visibleStart, int64_t visibleEnd, int64_t srcLow, int64_t srcHigh, int keep,
             std::vector<Run>& map) {
    map.resize(static_cast<size_t>(visibleEnd - visibleStart));
    const bool growth = axis.dstLength >= axis.srcLength;
    GrowthSampler grown;
    for (int64_t p = visibleStart; p < visibleEnd; ++p) {
        int64_t d = p - axis.dstStart;
        if (axis.dstBackwards) d = axis.dstLength - 1 - d;  // the picture is reversed on this axis
        Run run{};
        if (!growth) {
            run = Sample(d, axis.srcLength, axis.dstLength);
        } else if (p == visibleStart) {
            run = grown.Start(d, axis.srcLength, axis.dstLength);
        } else {
            run = grown.Step(axis.dstBackwards);
        }
        if (keep != 0 && run.count > 1) run = Run{keep > 0 ? run.first + run.count - 1 : run.first, 1};
        // A source running backwards is sampled from its far end.
        if (axis.srcBackwards) run.first = axis.srcLength - run.first - run.count;
        const int64_t first = std::max(axis.srcStart + run.first, srcLow);
        const int64_t end = std::min(axis.srcStart + run.first + run.count, srcHigh);
        map[static_cast<size_t>(p - visibleStart)] = end > first ? Run{first, end - first} : Run{};
    }
}

// A negative extent counts back from the given corner, that corner's pixel included.
Axis MakeAxis(int64_t dst, int64_t dstExtent, int64_t src, int64_t srcExtent) {
    Axis axis{dst, dstExtent, src, srcExtent, dstExtent < 0, srcExtent < 0};
    if (axis.dstBackwards) {
        axis.dstStart += dstExtent + 1;
        axis.dstLength = -dstExtent;
    }
    if (axis.srcBackwards) {
        axis.srcStart += srcExtent + 1;
        axis.srcLength = -srcExtent;
    }
    return axis;
}

enum class Fold { And, Or, First };

template <Fold fold>
uint32_t Combine(uint32_t a, uint32_t b) {
    if constexpr (fold == Fold::And) return a & b;
    if constexpr (fold == Fold::Or) return a | b;
    return a;
}

// One destination row from the source rows of its run. Where each pixel shows one source pixel,
// the row is written through the columns' runs of one source pixel.
template <Fold fold>
void StretchRow(const Surface& from, const Run& rows, const std::vector<Run>& columns, const PixelRuns& singles,
                uint32_t* out) {
    const size_t width = columns.size();
    if (!singles.empty() && rows.count == 1) {
        WriteRuns(singles, from.pixels.data() + static_cast<size_t>(rows.first) * from.width, out,
                  static_cast<int>(width));
        return;
    }
    for (int64_t k = 0; k < rows.count; ++k) {
        const uint32_t* line = from.pixels.data() + static_cast<size_t>(rows.first + k) * from.width;
        for (size_t c = 0; c < width; ++c) {
            const Run& run = columns[c];
            uint32_t value = line[run.first];
            for (int64_t j = 1; j < run.count; ++j) value = Combine<fold>(value, line[run.first + j]);
            out[c] = k == 0 ? value : Combine<fold>(out[c], value);
        }
    }
}

// Drops the empty runs at either end of a map (source pixels that do not exist), moving `start`
// with them; false when nothing is left.
bool TrimEmpty(std::vector<Run>& map, int64_t& start) {
    auto firstFull = std::find_if(map.begin(), map.end(), [](const Run& r) { return r.count > 0; });
    if (firstFull == map.end()) return false;
    auto lastFull = std::find_if(map.rbegin(), map.rend(), [](const Run& r) { return r.count > 0; }).base();
    start += firstFull - map.begin();
    map.erase(lastFull, map.end());
    map.erase(map.begin(), firstFull);
    return true;
}

// An axis's map as the last stretch with the same axis, visible part and source limits made it:
// a saver stretches to the same few sizes again and again, so each is sampled once.
struct AxisMap {
    Axis axis;
    int64_t visibleStart = 0, visibleEnd = 0, srcLow = 0, srcHigh = 0;
    int keep = 0;
    bool made = false;
    int64_t start = 0;          // the first destination pixel drawn, after TrimEmpty
    bool drawn = false;         // false: no source pixel is shown
    std::vector<Run> runs;
    PixelRuns singles;  // the runs' pixels where every run is one pixel; else empty; columns only

    bool Matches(const Axis& a, int64_t from, int64_t to, int64_t low, int64_t high, int k) const {
        return made && a.dstStart == axis.dstStart && a.dstLength == axis.dstLength && a.srcStart == axis.srcStart &&
               a.srcLength == axis.srcLength && a.dstBackwards == axis.dstBackwards &&
               a.srcBackwards == axis.srcBackwards && from == visibleStart && to == visibleEnd && low == srcLow &&
               high == srcHigh && k == keep;
    }
};

// Throws std::bad_alloc, leaving the cache to be made again. `across`: the map of the columns, the
// only axis whose pixels are written through runs (`singles`).
const AxisMap& MapOnce(AxisMap& cache, const Axis& axis, int64_t visibleStart, int64_t visibleEnd, int64_t srcLow,
                       int64_t srcHigh, int keep, bool across) {
    if (cache.Matches(axis, visibleStart, visibleEnd, srcLow, srcHigh, keep)) return cache;
    cache.made = false;
    MapAxis(axis, visibleStart, visibleEnd, srcLow, srcHigh, keep, cache.runs);
    cache.start = visibleStart;
    cache.drawn = TrimEmpty(cache.runs, cache.start);
    cache.singles.clear();
    if (across && cache.drawn &&
        std::all_of(cache.runs.begin(), cache.runs.end(), [](const Run& r) { return r.count == 1; })) {
        for (const Run& r : cache.runs) AddPixel(cache.singles, static_cast<int32_t>(r.first));
    }
    cache.axis = axis;
    cache.visibleStart = visibleStart;
    cache.visibleEnd = visibleEnd;
    cache.srcLow = srcLow;
    cache.srcHigh = srcHigh;
    cache.keep = keep;
    cache.made = true;
    return cache;
}

AxisMap& ColumnCache() {
    static auto* cache = new AxisMap();
    return *cache;
}

AxisMap& RowCache() {
    static auto* cache = new AxisMap();
    return *cache;
}

// A plain copy of a colour source onto a bitmap, each pixel from one source pixel, may wait until
// the bitmap is next used (deferred_drawing.h).
bool DefersPlainStretch(uint8_t code, const PaintTarget& dst, const PaintTarget& src, const AxisMap& across,
                        const AxisMap& down, const RECT& drawn) {
    if (code != 0xCC || !dst.dc->Memory() || dst.monochrome || src.monochrome || src.surface == dst.surface ||
        across.singles.empty() || dst.surface->mirror) {
        return false;
    }
    if (std::any_of(down.runs.begin(), down.runs.end(), [](const Run& r) { return r.count > 1; })) return false;
    std::vector<int32_t> rows(down.runs.size());
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = down.runs[i].count == 0 ? -1 : static_cast<int32_t>(down.runs[i].first);
    PixelRuns columns(across.singles);
    return DeferStretch(*dst.surface, drawn, std::move(rows), std::move(columns), *src.surface);
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

BOOL WINAPI StretchBlt(HDC dstDC, int x, int y, int width, int height, HDC srcDC, int srcX, int srcY, int srcWidth,
                       int srcHeight, DWORD rop) {
    const uint8_t code = RopCode(rop);
    if (!RopUsesSource(code)) return PatBlt(dstDC, x, y, width, height, rop);
    PaintTarget dst, src;
    // The destination is fetched only when the stretch draws now.
    if (!ResolvePaintTarget(dstDC, dst, false) || !ResolvePaintTarget(srcDC, src)) return FALSE;
    uint32_t pattern = 0;
    if (RopUsesPattern(code) && !PatternPixel(dst, pattern)) return TRUE;
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;
    if (!dst.surface || !src.surface) return TRUE;

    const Axis across = MakeAxis(int64_t{x} + dst.origin.x, width, int64_t{srcX} + src.origin.x, srcWidth);
    const Axis down = MakeAxis(int64_t{y} + dst.origin.y, height, int64_t{srcY} + src.origin.y, srcHeight);
    int64_t x0 = std::max<int64_t>(across.dstStart, dst.clip.left);
    int64_t y0 = std::max<int64_t>(down.dstStart, dst.clip.top);
    const int64_t x1 = std::min<int64_t>(across.dstStart + across.dstLength, dst.clip.right);
    const int64_t y1 = std::min<int64_t>(down.dstStart + down.dstLength, dst.clip.bottom);
    if (x0 >= x1 || y0 >= y1) return TRUE;
    const int mode = dst.dc->stretchMode;
    const bool keepOne = mode != BLACKONWHITE && mode != WHITEONBLACK;

    try {
        const AxisMap& acrossMap =
            MapOnce(ColumnCache(), across, x0, x1, src.clip.left, src.clip.right, keepOne ? 1 : 0, true);
        const AxisMap& downMap =
            MapOnce(RowCache(), down, y0, y1, src.clip.top, src.clip.bottom, keepOne ? -1 : 0, false);
        if (!acrossMap.drawn || !downMap.drawn) return TRUE;
        const std::vector<Run>& columns = acrossMap.runs;
        const std::vector<Run>& rows = downMap.runs;
        x0 = acrossMap.start;
        y0 = downMap.start;
        const int drawnWidth = static_cast<int>(columns.size());
        const RECT drawn{static_cast<LONG>(x0), static_cast<LONG>(y0), static_cast<LONG>(x0 + drawnWidth),
                         static_cast<LONG>(y0 + static_cast<int64_t>(rows.size()))};
        if (DefersPlainStretch(code, dst, src, acrossMap, downMap, drawn)) return TRUE;
        dst.surface->Fetch();
        // Reading and writing the same surface: read from a copy.
        Surface copy;
        const Surface* from = src.surface;
        if (src.surface == dst.surface) {
            copy.width = src.surface->width;
            copy.height = src.surface->height;
            copy.pixels = src.surface->pixels;
            from = &copy;
        }
        std::vector<uint32_t> line(columns.size());
        const bool convert = dst.monochrome && !src.monochrome;
        const PixelRuns& singles = acrossMap.singles;
        for (size_t i = 0; i < rows.size(); ++i) {
            // A growth shows the same source rows on consecutive lines: fold them once.
            if (i == 0 || rows[i].first != rows[i - 1].first || rows[i].count != rows[i - 1].count) {
                if (rows[i].count == 0) continue;  // no source row: this line is not drawn
                switch (mode) {
                    case BLACKONWHITE:
                        StretchRow<Fold::And>(*from, rows[i], columns, singles, line.data());
                        break;
                    case WHITEONBLACK:
                        StretchRow<Fold::Or>(*from, rows[i], columns, singles, line.data());
                        break;
                    default:
                        StretchRow<Fold::First>(*from, rows[i], columns, singles, line.data());
                        break;
                }
                if (convert) {
                    for (uint32_t& p : line) p = (p & kPixelMask) == kWhitePixel ? kWhitePixel : 0u;
                }
            }
            ApplyRopRow(code, dst.surface->Row(static_cast<int>(y0) + static_cast<int>(i)) + x0, line.data(), pattern,
                        drawnWidth);
        }
        dst.surface->MarkDirty(drawn);
        return TRUE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}
