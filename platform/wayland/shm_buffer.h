// A buffer of XRGB pixels in memory shared with the compositor (a memfd), and whether the
// compositor still reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/backend.h"

struct wl_buffer;
struct wl_shm;

namespace platform::wayland {

// Buffers per surface: one on screen, one being drawn, and a third only while the compositor
// still holds both of the others.
constexpr size_t kMostBuffers = 3;

class ShmBuffer {
public:
    // Null when the memory or the buffer cannot be had. The pixels start black.
    static std::unique_ptr<ShmBuffer> Make(wl_shm* shm, int width, int height);
    // The same pixels in memory that no compositor reads, with no buffer to attach: for tests of
    // what is drawn into buffers and when.
    static std::unique_ptr<ShmBuffer> Unshared(int width, int height);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t* Row(int y) { return pixels_ + static_cast<size_t>(y) * static_cast<size_t>(width_); }
    PixelView View() const { return PixelView{pixels_, width_, height_, width_}; }
    wl_buffer* Buffer() const { return buffer_; }
    // Attached and committed: the compositor reads it until it releases it.
    void Lent() { busy_ = true; }
    // The compositor gave it back.
    void Released() { busy_ = false; }
    bool Busy() const { return busy_; }
    // Changed on screen since this buffer was last drawn: to be brought up to date before it is lent again.
    RECT stale{};

private:
    ShmBuffer() = default;
    static void Released(void* data, wl_buffer* buffer);
    // Black pixels of `width` x `height` in a mapping of `file`, or private memory for -1.
    static std::unique_ptr<ShmBuffer> Mapped(int file, int width, int height);

    int width_ = 0;
    int height_ = 0;
    size_t bytes_ = 0;
    uint32_t* pixels_ = nullptr;
    wl_buffer* buffer_ = nullptr;
    bool busy_ = false;
};

}  // namespace platform::wayland
