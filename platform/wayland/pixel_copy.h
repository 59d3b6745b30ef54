// Moving XRGB pixels between blocks, clipped to both, for the buffers and bitmap copies.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace platform::wayland {

// `part` of `from` into `into` with its corner at `to`, clipped to both blocks (the same block
// too: the rows may overlap). Returns where it landed in `into`, empty when nowhere.
RECT CopyPixels(const PixelView& from, const RECT& part, const PixelView& into, POINT to);
// Returns the part of `into` filled.
RECT FillPixels(const PixelView& into, const RECT& part, uint32_t pixel);

}  // namespace platform::wayland
