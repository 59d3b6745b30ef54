#include "platform/wayland/pixel_copy.h"

#include <algorithm>
#include <cstring>

namespace platform::wayland {

namespace {

RECT Clipped(const RECT& part, int width, int height) {
    return RECT{std::max<LONG>(part.left, 0), std::max<LONG>(part.top, 0), std::min<LONG>(part.right, width),
                std::min<LONG>(part.bottom, height)};
}

RECT Shifted(const RECT& r, POINT by) { return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

RECT CopyPixels(const PixelView& from, const RECT& part, const PixelView& into, POINT to) {
    const POINT shift{to.x - part.left, to.y - part.top};
    const RECT landed = Clipped(Shifted(Clipped(part, from.width, from.height), shift), into.width, into.height);
    if (Empty(landed)) return RECT{};
    const int width = landed.right - landed.left;
    const int height = landed.bottom - landed.top;
    const uint32_t* source = from.Row(landed.top - shift.y) + (landed.left - shift.x);
    uint32_t* target = into.Row(landed.top) + landed.left;
    const size_t bytes = static_cast<size_t>(width) * 4u;
    // Bottom up where the target lies below the source in one block.
    const bool upwards = target > source;
    for (int i = 0; i < height; ++i) {
        const int y = upwards ? height - 1 - i : i;
        std::memmove(target + static_cast<ptrdiff_t>(y) * into.stride, source + static_cast<ptrdiff_t>(y) * from.stride,
                     bytes);
    }
    return landed;
}

RECT FillPixels(const PixelView& into, const RECT& part, uint32_t pixel) {
    const RECT r = Clipped(part, into.width, into.height);
    if (Empty(r)) return RECT{};
    const size_t width = static_cast<size_t>(r.right - r.left);
    // A pixel of four equal bytes (black, white) is a byte fill, which the library makes in wide
    // stores: a fill of a buffer the compositor last read waits on memory, and a store a pixel kept
    // fewer of those waits going at once.
    const auto byte = static_cast<uint8_t>(pixel);
    if (pixel == byte * 0x01010101u) {
        for (int y = r.top; y < r.bottom; ++y) std::memset(into.Row(y) + r.left, byte, width * 4u);
    } else {
        for (int y = r.top; y < r.bottom; ++y) std::fill_n(into.Row(y) + r.left, width, pixel);
    }
    return r;
}

}  // namespace platform::wayland
