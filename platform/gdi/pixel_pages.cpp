#include "platform/gdi/pixel_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <new>

namespace platform::gdi {
namespace {

// Below this a block is a sprite or an icon: not worth a mapping of its own.
constexpr std::size_t kSmallestMapped = std::size_t{64} << 10;
constexpr std::align_val_t kPageAlignment{4096};

// The blocks that are private mappings of our own, and their sizes; never destroyed, as surfaces
// that end with the process still free their blocks.
std::map<const uint8_t*, std::size_t>& OwnMappings() {
    static auto* mappings = new std::map<const uint8_t*, std::size_t>();
    return *mappings;
}

// Whether [start, start + bytes) lies in a mapping of ours.
bool InOwnMapping(const uint8_t* start, std::size_t bytes) {
    const auto& mappings = OwnMappings();
    auto it = mappings.upper_bound(start);
    if (it == mappings.begin()) return false;
    --it;
    return start + bytes <= it->first + it->second;
}

std::size_t PageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

void* AllocatePixelPages(std::size_t bytes) {
    // The display's shared memory is fresh pages too.
    if (void* shared = AllocateDisplayPixels(bytes)) return shared;
    if (bytes < kSmallestMapped) {
        void* block = ::operator new(bytes, kPageAlignment);
        std::memset(block, 0, bytes);
        return block;
    }
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    try {
        OwnMappings().emplace(static_cast<const uint8_t*>(block), bytes);
    } catch (...) {
        munmap(block, bytes);
        throw std::bad_alloc();
    }
    return block;
}

void FreePixelPages(void* block, std::size_t bytes) {
    if (block == nullptr || FreeDisplayPixels(block)) return;
    if (OwnMappings().erase(static_cast<const uint8_t*>(block)) != 0) {
        munmap(block, bytes);
        return;
    }
    ::operator delete(block, kPageAlignment);
}

void ZeroPixelBytes(void* start, std::size_t bytes) {
    auto* first = static_cast<uint8_t*>(start);
    const std::size_t page = PageSize();
    const auto address = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t pagesFrom = (address + page - 1) / page * page;
    const std::uintptr_t pagesTo = (address + bytes) / page * page;
    if (pagesTo > pagesFrom) {
        auto* pages = reinterpret_cast<uint8_t*>(pagesFrom);
        const std::size_t length = pagesTo - pagesFrom;
        // A private mapping's pages handed back read as zero again. Shared memory (the display's)
        // keeps its pages in a file: only taking them out of the file makes them zero for every
        // process that maps it.
        bool released = false;
        if (InOwnMapping(pages, length)) {
            released = madvise(pages, length, MADV_DONTNEED) == 0;
        } else if (length >= kSmallestMapped) {
            released = madvise(pages, length, MADV_REMOVE) == 0;
        }
        if (released) {
            std::memset(first, 0, pagesFrom - address);
            std::memset(reinterpret_cast<uint8_t*>(pagesTo), 0, address + bytes - pagesTo);
            return;
        }
    }
    std::memset(first, 0, bytes);
}

}  // namespace platform::gdi
