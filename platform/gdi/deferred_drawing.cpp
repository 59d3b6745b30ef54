#include "platform/gdi/deferred_drawing.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi/mirror_rects.h"
#include "platform/gdi/pixel_pages.h"
#include "platform/gdi/pixel_runs.h"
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
    } else {
        // One row computed for each source row, then copied down the rows that repeat it.
        const uint32_t* made = nullptr;
        int32_t madeFrom = -1;
        for (size_t i = 0; i < d.rows.size(); ++i) {
            const int32_t r = d.rows[i];
            if (r < 0) continue;
            uint32_t* out = surface.Row(d.drawn.top + static_cast<int>(i)) + d.drawn.left;
            if (made != nullptr && r == madeFrom) {
                std::memcpy(out, made, static_cast<size_t>(width) * sizeof(uint32_t));
            } else {
                WriteRuns(d.columns, d.source.data() + static_cast<size_t>(r) * d.sourceWidth, out, width);
            }
            made = out;
            madeFrom = r;
        }
    }
    surface.MarkDirty(d.drawn);
    if (d.fill && Same(d.drawn, RECT{0, 0, surface.width, surface.height})) surface.FilledWhole(d.pixel);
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

bool DeferStretch(Surface& bitmap, const RECT& drawn, std::vector<int32_t>&& rows, PixelRuns&& columns,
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

void MakeDeferredBefore(Surface& surface, uint64_t sequence, bool leavingLast) {
    std::vector<DeferredDrawing>& deferred = surface.deferred;
    size_t due = 0;
    while (due < deferred.size() && deferred[due].sequence < sequence) ++due;
    const size_t made = leavingLast && due > 0 ? due - 1 : due;
    if (made == 0) return;
    // The display may still be reading these pixels for an upload.
    surface.AwaitReads();
    for (size_t i = 0; i < made; ++i) {
        const bool covered = std::any_of(deferred.begin() + static_cast<ptrdiff_t>(i) + 1,
                                         deferred.begin() + static_cast<ptrdiff_t>(due), [&](const DeferredDrawing& later) {
                                             return Covers(later) && Contains(later.drawn, deferred[i].drawn);
                                         });
        if (!covered) Make(surface, deferred[i]);
    }
    deferred.erase(deferred.begin(), deferred.begin() + static_cast<ptrdiff_t>(made));
}

const DeferredDrawing* LastDeferredBefore(const Surface& surface, uint64_t sequence) {
    const DeferredDrawing* last = nullptr;
    for (const DeferredDrawing& d : surface.deferred) {
        if (d.sequence >= sequence) break;
        last = &d;
    }
    return last;
}

void MakeDeferred(Surface& surface) { MakeDeferredBefore(surface, UINT64_MAX); }

}  // namespace platform::gdi
