#include "platform/gdi/stretched_copy.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi/deferred_drawing.h"
#include "platform/gdi/mirror_rects.h"
#include "platform/gdi/mirror_views.h"
#include "platform/gdi/pixel_runs.h"

namespace platform::gdi {
namespace {

// Makes in the canvas's pixels, of `part` of a deferred stretch, the first row of each run of rows
// that show one source row; `shown` gets the canvas row that each row of `part` shows. False,
// having written nothing, for a stretch that leaves rows undrawn.
bool MakeFirstRows(Surface& canvas, const DeferredDrawing& d, const RECT& part, std::vector<int32_t>& shown) {
    const int count = part.bottom - part.top;
    const int32_t* rows = d.rows.data() + (part.top - d.drawn.top);
    if (std::any_of(rows, rows + count, [](int32_t r) { return r < 0; })) return false;
    try {
        shown.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The display may still be reading these pixels for an upload.
    canvas.AwaitReads();
    const int width = d.drawn.right - d.drawn.left;
    int32_t first = 0;
    for (int i = 0; i < count; ++i) {
        if (i == 0 || rows[i] != rows[i - 1]) {
            first = part.top + i;
            WriteRuns(d.columns, d.source.data() + static_cast<size_t>(rows[i]) * d.sourceWidth,
                      canvas.Row(first) + d.drawn.left, width);
        }
        shown[static_cast<size_t>(i)] = first;
    }
    return true;
}

// The rest of `part`'s rows, each a copy of the row it shows.
void CopyRowsDown(Surface& canvas, const RECT& part, const std::vector<int32_t>& shown) {
    const size_t bytes = static_cast<size_t>(part.right - part.left) * sizeof(uint32_t);
    for (int i = 0; i < part.bottom - part.top; ++i) {
        const int32_t row = shown[static_cast<size_t>(i)];
        if (row != part.top + i) std::memcpy(canvas.Row(part.top + i) + part.left, canvas.Row(row) + part.left, bytes);
    }
}

}  // namespace

bool MakeHeldCopy(Surface& to, Surface& from, const BlitArea& area, bool whole, uint64_t sequence) {
    const DeferredDrawing* last = LastDeferredBefore(from, sequence);
    if (!to.mirror || !SendsFromClient(from) || last == nullptr || last->fill) {
        MakeDeferredBefore(from, sequence);
        return MakeCopy(to, from, area, whole);
    }
    // All but the stretch, which is sent over the copy afterwards: it covers all of its rectangle.
    MakeDeferredBefore(from, sequence, true);
    const DeferredDrawing& stretch = from.deferred.front();
    if (!MakeCopy(to, from, area, whole, stretch.drawn)) return false;
    const RECT source{area.srcX, area.srcY, area.srcX + area.width, area.srcY + area.height};
    RECT part{};
    if (!IntersectRect(&part, &stretch.drawn, &source)) return true;
    const POINT corner{part.left + area.x - area.srcX, part.top + area.y - area.srcY};
    // Kept from one copy to the next: a map per present would be one allocation each.
    static auto* shown = new std::vector<int32_t>();
    if (MakeFirstRows(from, stretch, part, *shown)) {
        if (!to.mirror->UploadRows(PixelsOf(from), part.left, part.right, shown->data(), part.bottom - part.top,
                                   corner)) {
            CopyRowsDown(from, part, *shown);
            if (!to.mirror->Upload(PixelsOf(from), part, corner)) return false;
        }
        // Drawn, as far as the canvas's views know: a copy that moves over its ink fills it again.
        from.Inked(stretch.drawn);
    } else {
        MakeDeferredBefore(from, stretch.sequence + 1);
        if (!to.mirror->Upload(PixelsOf(from), part, corner)) return false;
        // The copy's destination has all that changed since the copy.
        from.sinceCopied = RECT{};
    }
    const RECT target = Shifted(part, POINT{area.x - area.srcX, area.y - area.srcY});
    UnionRect(&to.mirrorAhead, &to.mirrorAhead, &target);
    UnionRect(&to.sinceCopied, &to.sinceCopied, &target);
    to.Inked(target);
    return true;
}

}  // namespace platform::gdi
