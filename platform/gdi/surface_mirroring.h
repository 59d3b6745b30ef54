// Drawing that the display back end can do in its mirrors of surfaces (platform/backend.h), so
// that the client neither draws nor uploads those pixels.
#pragma once

#include <cstdint>

#include "platform/gdi/raster.h"

namespace platform::gdi {

// A plain copy of a clipped area between two colour surfaces, made in the display when the
// destination has a mirror; the source is given one if it has none. False when the client must
// make it.
bool CopyInMirrors(Surface& to, Surface& from, const BlitArea& area);

// A solid fill of `part` in the surface's mirror as well; false when there is none or it failed,
// and then the client's pixels alone hold the fill.
bool FillInMirror(Surface& surface, const RECT& part, uint32_t pixel);

// A copy onto a paced mirror (SurfaceMirror::Paced) is held until the back end sends it, and so
// is a solid fill of a surface whose drawing is held: a surface's held drawing goes in order, less
// what later drawing of it covers. Whatever could tell held drawing from made drawing sends it
// first: the client drawing on or reading either surface, a copy onto a held copy's source or
// from a surface with held drawing, either surface's end. Where a held copy's source is about to
// change and the copy would send the source's own client pixels anyway, the client makes it in
// the destination's pixels instead, and only their upload waits for the refresh. The back end
// sends them all at the refresh (SendHeldCopies, platform/backend.h).
//
// Sends the held copies that draw on `surface` or read from it.
void SendHeldCopiesOf(const Surface& surface);

// Where the last of the drawing held onto `surface` that lies over `part` is a fill of all of it,
// makes that fill in the client's pixels of `part` and returns true: they are then as the display
// will show them once the held drawing is sent, and the client may draw there without sending it.
bool MakeHeldFillUnder(Surface& surface, const RECT& part);
// Holds what the client drew on `part`, so drawn, after the fill: its upload goes in its turn at
// the refresh, so that the display never shows the fill without it. Where it cannot be held, the
// held drawing is sent and the upload made now, after it.
void HoldClientDrawing(Surface& surface, const RECT& part);

}  // namespace platform::gdi
