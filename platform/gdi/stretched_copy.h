// A held copy from a canvas whose last drawing before it is a plain stretch, still deferred: the
// client makes only the first of each run of the stretch's rows that show one source row, and the
// display repeats each down its run (SurfaceMirror::UploadRows), so that a square grown from a
// sprite costs the client one row for each of the sprite's rows. The canvas keeps the stretch
// deferred, made whole in its pixels only if something reads them later. Where the display cannot
// repeat rows, the client copies them down and uploads them, as it would have for the copy.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {

// Makes the held copy of `area` from `from` onto `to` that was held at `sequence`, as MakeCopy does,
// the source's deferred drawing before then made first. False when the client must make it.
bool MakeHeldCopy(Surface& to, Surface& from, const BlitArea& area, bool whole, uint64_t sequence);

}  // namespace platform::gdi
