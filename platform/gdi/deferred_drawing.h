// Drawing on a bitmap that only the client holds is deferred: the bitmap's pixels stay as a held
// copy from it (surface_mirroring.h) saw them, so that the copy need not be made before the
// refresh, and each piece of drawing is made only when something needs the bitmap as it was
// after it, less the pieces that later drawing covers. A saver that draws on its canvas each tick and copies it
// to the window each tick thus draws the canvas once a refresh, not once a tick.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/pixel_runs.h"

namespace platform::gdi {

// Orders held and deferred drawing: each asks for the next number.
uint64_t NextDrawingSequence();

// Defers a solid fill of `part` of a bitmap; false when it is to be made now, as on a bitmap with
// a mirror (whose drawing the display may make).
bool DeferFill(Surface& bitmap, const RECT& part, uint32_t pixel);
// Defers a plain stretch onto `drawn` of a bitmap, on the same terms, and only from a small source
// (it is copied); `rows` and `columns` as DeferredDrawing has them.
bool DeferStretch(Surface& bitmap, const RECT& drawn, std::vector<int32_t>&& rows, PixelRuns&& columns,
                  const Surface& from);

// Makes the deferred drawing asked for before `sequence`, skipping what later drawing among it
// covers: the surface as a held copy of that sequence saw it. With `leavingLast` the last of it
// stays deferred, for the display to make in the copy's destination (stretched_copy.h).
void MakeDeferredBefore(Surface& surface, uint64_t sequence, bool leavingLast = false);
// The last drawing deferred before `sequence`; null when there is none.
const DeferredDrawing* LastDeferredBefore(const Surface& surface, uint64_t sequence);
// All of it: only once no held copy reads the surface (Surface::Fetch sends those first).
void MakeDeferred(Surface& surface);

}  // namespace platform::gdi
