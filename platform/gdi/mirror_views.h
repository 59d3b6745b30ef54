// Copies made in the display between mirrors, built on what the destination already shows: a
// view it repeats sends only what changed of its source, one moved over a canvas sends only the
// ink. The held-drawing queue (held_drawing.cpp) weighs its choices with the same tests.
#pragma once

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {

// Whether a copy of `from` at `corner` onto `target` repeats the destination's view exactly.
bool RepeatsView(const Surface& to, const Surface& from, const RECT& target, POINT corner);
// What of the source a copy that repeats the view sends: the part changed since, in the source.
RECT ChangedSince(const Surface& from, const RECT& target, POINT corner);
// Whether the destination shows the source's current ink onto `target`, from some corner.
bool MovesOverInk(const Surface& to, const Surface& from, const RECT& target);

// Whether a copy from `from` sends what it needs of its client pixels, the display keeping no
// copy of it: a canvas larger than a screen.
bool SendsFromClient(const Surface& from);

// Makes the copy in the display now; `whole` copies all of it, as a change from what the
// destination shows cannot be trusted. What the caller draws over it afterwards, `drawnOver` (in
// the source), it need not send. False when the client must make it.
bool MakeCopy(Surface& to, Surface& from, const BlitArea& area, bool whole = false, const RECT& drawnOver = RECT{});

}  // namespace platform::gdi
