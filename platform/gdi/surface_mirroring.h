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

}  // namespace platform::gdi
