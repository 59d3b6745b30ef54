// Pixel surfaces and the dirty rectangle that tells the display back end what to present.
#include <algorithm>
#include <new>
#include <stdexcept>

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {
namespace {

// Beyond this a bitmap is refused rather than attempted: 2^28 pixels is a gigabyte.
constexpr int64_t kMaxPixels = int64_t{1} << 28;

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

void Surface::MarkDirty(const RECT& rect) {
    const RECT r{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min<LONG>(rect.right, width),
                 std::min<LONG>(rect.bottom, height)};
    if (Empty(r)) return;
    if (Empty(dirty)) {
        dirty = r;
        return;
    }
    dirty.left = std::min(dirty.left, r.left);
    dirty.top = std::min(dirty.top, r.top);
    dirty.right = std::max(dirty.right, r.right);
    dirty.bottom = std::max(dirty.bottom, r.bottom);
}

RECT Surface::TakeDirty() {
    const RECT taken = dirty;
    dirty = RECT{};
    return taken;
}

SurfacePtr MakeSurface(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    if (static_cast<int64_t>(width) * height > kMaxPixels) return nullptr;
    try {
        auto surface = std::make_shared<Surface>();
        surface->width = width;
        surface->height = height;
        surface->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
        return surface;
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

}  // namespace platform::gdi
