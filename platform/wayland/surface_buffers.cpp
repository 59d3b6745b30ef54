/*
 * Chooses a free buffer for a frame, repaints what is out of date in it and notes the change in
 * the others. Draw paints into what Free returns, and the stale rectangles carry missed changes
 * from one Draw to the next. The buffer is not marked busy here: until Lent is called on it,
 * another Draw may choose it again.
 */
#include "platform/wayland/surface_buffers.h"

#include <algorithm>
#include <cstring>

namespace platform::wayland {

namespace {

RECT Unite(const RECT& a, const RECT& b) {
    RECT both{};
    UnionRect(&both, &a, &b);
    return both;
}

}  // namespace

void CopyWindowPixels(HWND window, ShmBuffer& buffer, const RECT& part, int top) {
    const PixelView source = window != nullptr ? WindowPixels(window) : PixelView{};
    const int width = part.right - part.left;
    for (int y = part.top; y < part.bottom; ++y) {
        uint32_t* row = buffer.Row(y) + part.left;
        // With top at 30, buffer row 30 shows window row 0, and row 29 gives -1 and is filled
        // black.
        const int sourceRow = y - top;
        const bool inWindow = sourceRow >= 0 && sourceRow < source.height;
        // For a part from 50 to 200 and a window 120 wide, 70 pixels are copied and 80 blackened.
        // A window that ends left of the part gives a negative count, clamped to 0.
        const int fromWindow =
            inWindow ? std::clamp<int>(std::min<int>(part.right, source.width) - part.left, 0, width) : 0;
        if (fromWindow > 0) std::memcpy(row, source.Row(sourceRow) + part.left, static_cast<size_t>(fromWindow) * 4u);
        std::fill(row + fromWindow, row + width, 0u);
    }
}

ShmBuffer* SurfaceBuffers::Draw(wl_shm* shm, SIZE size, const RECT& changed, const Paint& paint) {
    ShmBuffer* buffer = Free(shm, size);
    if (buffer == nullptr) return nullptr;
    const RECT whole{0, 0, buffer->Width(), buffer->Height()};
    // The union is one bounding rectangle, so paint may be asked for pixels that lie between the
    // two and did not change.
    const RECT wanted = Unite(buffer->stale, changed);
    RECT part{};
    if (IntersectRect(&part, &wanted, &whole)) paint(*buffer, part);
    for (const auto& other : buffers_) {
        // The others add only `changed`: what this buffer alone had missed is either in them
        // already or in their own stale.
        if (other.get() != buffer) other->stale = Unite(other->stale, changed);
    }
    buffer->stale = RECT{};
    return buffer;
}

ShmBuffer* SurfaceBuffers::Free(wl_shm* shm, SIZE size) {
    // After a resize the old sizes go first, so they do not count towards the limit below.
    std::erase_if(buffers_, [size](const std::unique_ptr<ShmBuffer>& buffer) {
        return buffer->Width() != size.cx || buffer->Height() != size.cy;
    });
    for (const auto& buffer : buffers_) {
        if (!buffer->Busy()) return buffer.get();
    }
    if (buffers_.size() >= kMostBuffers) return nullptr;
    std::unique_ptr<ShmBuffer> made = ShmBuffer::Make(shm, size.cx, size.cy);
    if (!made) return nullptr;
    // A new buffer is black: all that is not black on screen is stale in it.
    made->stale = RECT{0, 0, size.cx, size.cy};
    buffers_.push_back(std::move(made));
    return buffers_.back().get();
}

}  // namespace platform::wayland
