// The title bar the program draws over a window where the compositor draws none: a plain bar in
// the caption's colour with the window's title and a close box at its right end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace platform::wayland {

// The bar's pixels, `width` x `height`, rows top-down (0x00RRGGBB).
std::vector<uint32_t> DrawTitleBar(const std::u16string& title, int width, int height, bool active);
// The close box of a bar of that size, in its pixels.
RECT CloseBox(int width, int height);

}  // namespace platform::wayland
