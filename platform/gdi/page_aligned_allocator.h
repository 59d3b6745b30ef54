// An allocator for pixel storage that starts every block on a page boundary. Rows of two surfaces
// then sit at the same offsets within their pages, so a copy between them never has its loads wait
// on stores to an address that aliases modulo 4096 (4K aliasing): that made row copies three to
// four times slower whenever the heap happened to place two surfaces a few bytes apart modulo 4096.
// Its blocks come zeroed (pixel_pages.h) and making a pixel writes nothing, so that a vector
// sized with resize() leaves the pages of a large block untouched.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "platform/gdi/pixel_pages.h"

namespace platform::gdi {

template <typename T>
struct PageAlignedAllocator {
    using value_type = T;

    PageAlignedAllocator() = default;
    template <typename U>
    PageAlignedAllocator(const PageAlignedAllocator<U>&) {}

    // Throws std::bad_alloc like the default allocator; MakeSurface turns that into a null surface.
    T* allocate(std::size_t n) { return static_cast<T*>(AllocatePixelPages(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { FreePixelPages(p, n * sizeof(T)); }

    // A pixel made without a value is left as the block has it: zero.
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const PageAlignedAllocator<U>&) const { return true; }
};

}  // namespace platform::gdi
