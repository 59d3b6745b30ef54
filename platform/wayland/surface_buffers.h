// The shared-memory buffers of one surface: no more than the compositor holds at once plus one,
// each knowing what changed on screen since it was last drawn, so that a frame is drawn only into
// a buffer the compositor has released and only where that buffer is out of date.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/win32.h"

namespace platform::wayland {

// `part` of a buffer whose rows from `top` down show the window's pixels: those pixels, and black
// where the window has none.
void CopyWindowPixels(HWND window, ShmBuffer& buffer, const RECT& part, int top);

class SurfaceBuffers {
public:
    // Puts the surface's pixels of a part of the buffer into it, rows top-down.
    using Paint = std::function<void(ShmBuffer& buffer, const RECT& part)>;

    // A buffer of `size` that the compositor does not read, brought up to date where `changed`
    // and whatever it missed since it was last drawn; null while the compositor holds them all (the
    // frame waits for one to be released) or when no buffer can be made. Buffers of another size go.
    ShmBuffer* Draw(wl_shm* shm, SIZE size, const RECT& changed, const Paint& paint);
    void Clear() { buffers_.clear(); }

private:
    ShmBuffer* Free(wl_shm* shm, SIZE size);

    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

}  // namespace platform::wayland
