#include "platform/gdi/deferred_drawing.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi/mirror_rects.h"
#include "platform/gdi/pixel_pages.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/surface_mirroring.h"

namespace platform::gdi {
namespace {

// More deferred than this on one surface, and all of it is made: a bound on what is kept.
constexpr size_t kMostDeferred = 16;
// A stretch's source is copied: only a sprite's worth.
constexpr int64_t kLargestDeferredSource = int64_t{1} << 16;

uint64_t lastSequence = 0;

// Drawing is deferred onto a bitmap without a mirror, whose pixels only the client reads and
// writes and only through GDI, which makes what was deferred first.
bool Defers(Surface& bitmap) {
    if (bitmap.mirror) return false;
    if (bitmap.deferred.size() < kMostDeferred) return true;
    // Bounded: the held copies reading it go now, and all that was deferred is made.
    bitmap.Fetch();
    return false;
}

// Whether a piece writes every pixel of its rectangle.
bool Covers(const DeferredDrawing& d) {
    return d.fill || std::none_of(d.rows.begin(), d.rows.end(), [](int32_t r) { return r < 0; });
}

// The first and one past the last pixel where two rows differ; first == end when they do not.
void Differing(const uint32_t* a, const uint32_t* b, int width, int& first, int& end) {
    constexpr int kBlock = 16;
    first = 0;
    while (first + kBlock <= width && std::memcmp(a + first, b + first, kBlock * sizeof(uint32_t)) == 0) first += kBlock;
    while (first < width && a[first] == b[first]) ++first;
    end = width;
    while (end - kBlock >= first && std::memcmp(a + end - kBlock, b + end - kBlock, kBlock * sizeof(uint32_t)) == 0) {
        end -= kBlock;
    }
    while (end > first && a[end - 1] == b[end - 1]) --end;
}

// One row computed for each source row, then written on each row that shows it where the bitmap
// differs: a stretch made over the last one (a square grown a little) leaves the ground both
// share as it is, and only what changed is marked, for the display to be sent.
void MakeStretch(Surface& surface, const DeferredDrawing& d) {
    const int width = d.drawn.right - d.drawn.left;
    thread_local std::vector<uint32_t> line;
    try {
        line.resize(static_cast<size_t>(width));
    } catch (const std::bad_alloc&) {
        line.clear();
    }
    RECT changed{};
    int32_t madeFrom = -1;
    for (size_t i = 0; i < d.rows.size(); ++i) {
        const int32_t r = d.rows[i];
        if (r < 0) continue;
        const int y = d.drawn.top + static_cast<int>(i);
        uint32_t* out = surface.Row(y) + d.drawn.left;
        const uint32_t* source = d.source.data() + static_cast<size_t>(r) * d.sourceWidth;
        int first = 0, end = width;
        if (line.empty()) {
            // No room for the row: all of it is written.
            for (int c = 0; c < width; ++c) out[c] = source[d.columns[static_cast<size_t>(c)]];
        } else {
            if (r != madeFrom) {
                for (int c = 0; c < width; ++c) line[static_cast<size_t>(c)] = source[d.columns[static_cast<size_t>(c)]];
                madeFrom = r;
            }
            Differing(out, line.data(), width, first, end);
            if (first == end) continue;
            std::memcpy(out + first, line.data() + first, static_cast<size_t>(end - first) * sizeof(uint32_t));
        }
        const RECT written{d.drawn.left + first, y, d.drawn.left + end, y + 1};
        UnionRect(&changed, &changed, &written);
    }
    surface.MarkDirty(changed);
}

void Make(Surface& surface, const DeferredDrawing& d) {
    const int width = d.drawn.right - d.drawn.left;
    if (d.fill) {
        if (d.pixel == 0 && width == surface.width) {
            ZeroPixelBytes(surface.Row(d.drawn.top),
                           static_cast<size_t>(width) * (d.drawn.bottom - d.drawn.top) * sizeof(uint32_t));
        } else {
            for (LONG y = d.drawn.top; y < d.drawn.bottom; ++y) {
                ApplyRopRow(0xF0, surface.Row(y) + d.drawn.left, nullptr, d.pixel, width);
            }
        }
        surface.MarkDirty(d.drawn);
        if (Same(d.drawn, RECT{0, 0, surface.width, surface.height})) surface.FilledWhole(d.pixel);
    } else {
        MakeStretch(surface, d);
    }
}

bool Defer(Surface& bitmap, DeferredDrawing&& d) {
    try {
        bitmap.deferred.reserve(bitmap.deferred.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    d.sequence = NextDrawingSequence();
    bitmap.deferred.push_back(std::move(d));
    return true;
}

}  // namespace

uint64_t NextDrawingSequence() { return ++lastSequence; }

bool DeferFill(Surface& bitmap, const RECT& part, uint32_t pixel) {
    if (!Defers(bitmap)) return false;
    DeferredDrawing d;
    d.drawn = part;
    d.fill = true;
    d.pixel = pixel;
    return Defer(bitmap, std::move(d));
}

bool DeferStretch(Surface& bitmap, const RECT& drawn, std::vector<int32_t>&& rows, std::vector<int32_t>&& columns,
                  const Surface& from) {
    if (int64_t{from.width} * from.height > kLargestDeferredSource || !Defers(bitmap)) return false;
    DeferredDrawing d;
    d.drawn = drawn;
    d.rows = std::move(rows);
    d.columns = std::move(columns);
    d.sourceWidth = from.width;
    try {
        d.source.assign(from.pixels.begin(), from.pixels.end());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return Defer(bitmap, std::move(d));
}

void MakeDeferredBefore(Surface& surface, uint64_t sequence) {
    std::vector<DeferredDrawing>& deferred = surface.deferred;
    size_t due = 0;
    while (due < deferred.size() && deferred[due].sequence < sequence) ++due;
    if (due == 0) return;
    // The display may still be reading these pixels for an upload.
    surface.AwaitReads();
    for (size_t i = 0; i < due; ++i) {
        const bool covered = std::any_of(deferred.begin() + static_cast<ptrdiff_t>(i) + 1,
                                         deferred.begin() + static_cast<ptrdiff_t>(due), [&](const DeferredDrawing& later) {
                                             return Covers(later) && Contains(later.drawn, deferred[i].drawn);
                                         });
        if (!covered) Make(surface, deferred[i]);
    }
    deferred.erase(deferred.begin(), deferred.begin() + static_cast<ptrdiff_t>(due));
}

void MakeDeferred(Surface& surface) { MakeDeferredBefore(surface, UINT64_MAX); }

}  // namespace platform::gdi
