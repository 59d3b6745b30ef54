/*
 * Keeps a block of 32-bit pixels in ordinary memory and copies or fills rectangles of it through
 * View(). Upload, ReadBack and Fill answer true whatever was left after clipping; CopyFrom fails
 * for a source that is neither another bitmap's copy nor a window's buffers with something to
 * show.
 */
#include "platform/wayland/bitmap_copy.h"

#include "platform/wayland/pixel_copy.h"
#include "platform/wayland/mirror_buffers.h"

namespace platform::wayland {

// Widened before multiplying, so that the product is not worked out in int; the bitmap starts as
// all zero pixels.
BitmapCopy::BitmapCopy(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), 0u) {}

bool BitmapCopy::Upload(const PixelView& from, const RECT& part, POINT to) {
    CopyPixels(from, part, View(), to);
    return true;
}

bool BitmapCopy::ReadBack(const PixelView& into, const RECT& part) {
    CopyPixels(View(), part, into, POINT{part.left, part.top});
    return true;
}

bool BitmapCopy::CopyFrom(SurfaceMirror& source, const RECT& to, POINT from) {
    // The size comes from `to`, the corner from `from`: to {10, 20, 30, 50} with from (5, 6) reads
    // {5, 6, 25, 36}.
    const RECT part{from.x, from.y, from.x + to.right - to.left, from.y + to.bottom - to.top};
    if (auto* bitmap = dynamic_cast<BitmapCopy*>(&source)) {
        CopyPixels(bitmap->View(), part, View(), POINT{to.left, to.top});
        return true;
    }
    // From a window's buffers: what the window shows now.
    auto* buffers = dynamic_cast<MirrorBuffers*>(&source);
    return buffers != nullptr && buffers->CopyOut(part, View(), POINT{to.left, to.top});
}

bool BitmapCopy::Fill(const RECT& part, uint32_t pixel) {
    FillPixels(View(), part, pixel);
    return true;
}

}  // namespace platform::wayland
