// An allocator for pixel storage that starts every block on a page boundary. Rows of two surfaces
// then sit at the same offsets within their pages, so a copy between them never has its loads wait
// on stores to an address that aliases modulo 4096 (4K aliasing): that made row copies three to
// four times slower whenever the heap happened to place two surfaces a few bytes apart modulo 4096.
#pragma once

#include <cstddef>
#include <new>

namespace platform::gdi {

// A block from the display back end's pixel memory (platform/backend.h), or null for the heap.
void* AllocateDisplayPixels(std::size_t bytes);
// False when the block is the heap's.
bool FreeDisplayPixels(void* block);

template <typename T>
struct PageAlignedAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlignment{4096};

    PageAlignedAllocator() = default;
    template <typename U>
    PageAlignedAllocator(const PageAlignedAllocator<U>&) {}

    // Throws std::bad_alloc like the default allocator; MakeSurface turns that into a null surface.
    T* allocate(std::size_t n) {
        if (void* shared = AllocateDisplayPixels(n * sizeof(T))) return static_cast<T*>(shared);
        return static_cast<T*>(::operator new(n * sizeof(T), kAlignment));
    }
    void deallocate(T* p, std::size_t) {
        if (!FreeDisplayPixels(p)) ::operator delete(p, kAlignment);
    }

    template <typename U>
    bool operator==(const PageAlignedAllocator<U>&) const { return true; }
};

}  // namespace platform::gdi
