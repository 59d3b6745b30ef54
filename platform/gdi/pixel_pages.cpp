#include "platform/gdi/pixel_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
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

// Whether most of the whole pages [pages, pages + length) are in memory. Where they are, the
// block has been drawn on all over (a canvas redrawn every frame) and will be again: its pages are
// written with zeros and kept, as handing them back would cost a fault for each one on the next
// frames. Where few are, the drawing on it was sparse and its pages go back. Only a cost rides on
// the answer, never the pixels: either way the bytes end zero.
bool MostlyInMemory(uint8_t* pages, std::size_t length) {
    const std::size_t count = length / PageSize();
    std::unique_ptr<unsigned char[]> resident(new (std::nothrow) unsigned char[count]);
    if (!resident || mincore(pages, length, resident.get()) != 0) return false;
    std::size_t in = 0;
    for (std::size_t i = 0; i < count; ++i) in += resident[i] & 1;
    return in * 2 > count;
}

bool AllZero(const uint8_t* bytes, std::size_t count) {
    return bytes[0] == 0 && std::memcmp(bytes, bytes + 1, count - 1) == 0;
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
    if (pagesTo <= pagesFrom) {
        std::memset(first, 0, bytes);
        return;
    }
    auto* pages = reinterpret_cast<uint8_t*>(pagesFrom);
    auto* pagesEnd = reinterpret_cast<uint8_t*>(pagesTo);
    const std::size_t length = pagesTo - pagesFrom;
    std::memset(first, 0, pagesFrom - address);
    std::memset(pagesEnd, 0, address + bytes - pagesTo);
    // A private mapping's pages handed back read as zero again. Shared memory (the display's)
    // keeps its pages in a file: only taking them out of the file makes them zero for every
    // process that maps it.
    const bool own = InOwnMapping(pages, length);
    if ((own || length >= kSmallestMapped) && !MostlyInMemory(pages, length) &&
        madvise(pages, length, own ? MADV_DONTNEED : MADV_REMOVE) == 0) {
        return;
    }
    // Pages kept: only those holding something other than zero are written, so that a page that
    // was only read (the kernel's zero page) costs no memory now either.
    for (uint8_t* p = pages; p < pagesEnd; p += page) {
        if (!AllZero(p, page)) std::memset(p, 0, page);
    }
}

}  // namespace platform::gdi
