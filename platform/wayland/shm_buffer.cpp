/*
 * Makes blocks of pixels, either private or shared with the compositor through a wl_buffer. Both
 * factories go through Mapped, and Make then wraps the same memory in a buffer. The compositor's
 * release event reaches the object through the listener and clears busy_, which Lent had set.
 */
#include "platform/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace platform::wayland {

void ShmBuffer::Released(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->Released(); }

std::unique_ptr<ShmBuffer> ShmBuffer::Mapped(int file, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    std::unique_ptr<ShmBuffer> made(new ShmBuffer());
    made->width_ = width;
    made->height_ = height;
    made->bytes_ = static_cast<size_t>(width) * static_cast<size_t>(height) * 4u;
    void* mapped = MAP_FAILED;
    // Anonymous memory and a file grown by ftruncate both read as zeros, hence the black start.
    // The file is mapped MAP_SHARED so that the compositor sees what is drawn.
    if (file < 0) {
        mapped = mmap(nullptr, made->bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    } else if (ftruncate(file, static_cast<off_t>(made->bytes_)) == 0) {
        mapped = mmap(nullptr, made->bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    }
    // pixels_ is still null here, so the destructor unmaps nothing. The file stays open for the
    // caller to close.
    if (mapped == MAP_FAILED) return nullptr;
    made->pixels_ = static_cast<uint32_t*>(mapped);
    return made;
}

std::unique_ptr<ShmBuffer> ShmBuffer::Unshared(int width, int height) { return Mapped(-1, width, height); }

std::unique_ptr<ShmBuffer> ShmBuffer::Make(wl_shm* shm, int width, int height) {
    if (shm == nullptr) return nullptr;
    const int file = memfd_create("koparu-pixels", MFD_CLOEXEC);
    if (file < 0) return nullptr;
    std::unique_ptr<ShmBuffer> made = Mapped(file, width, height);
    if (!made) {
        close(file);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<int32_t>(made->bytes_));
    // The stride is in bytes without padding, as Row assumes: a width of 100 gives 400.
    made->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory; the file is the compositor's own copy by now.
    wl_shm_pool_destroy(pool);
    close(file);
    static const wl_buffer_listener listener = {.release = &ShmBuffer::Released};
    // The listener holds the object's raw address, which does not change when the unique_ptr is
    // moved.
    wl_buffer_add_listener(made->buffer_, &listener, made.get());
    return made;
}

ShmBuffer::~ShmBuffer() {
    if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
    if (pixels_ != nullptr) munmap(pixels_, bytes_);
}

}  // namespace platform::wayland
