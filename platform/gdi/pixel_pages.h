// Pixel storage that costs memory only where it is drawn on. A large block is fresh anonymous
// pages: until the program writes them they are the kernel's shared zero page, so a bitmap that is
// all black (pixel 0) costs no memory however large it is. Filling it black again gives its pages
// back, unless it was drawn on all over (a canvas), whose pages the next frames would fault in
// again. Small blocks come from the heap, zeroed.
#pragma once

#include <cstddef>

namespace platform::gdi {

// A block from the display back end's pixel memory (platform/backend.h), or null for our own.
void* AllocateDisplayPixels(std::size_t bytes);
// False when the block is not the display's.
bool FreeDisplayPixels(void* block);

// A page-aligned block of `bytes` zero bytes; throws std::bad_alloc like operator new.
void* AllocatePixelPages(std::size_t bytes);
void FreePixelPages(void* block, std::size_t bytes);

// Sets `bytes` bytes from `start`, within a block of AllocatePixelPages, to zero: the whole pages
// among them are handed back to the system (the display's shared blocks too) when few of them are
// in memory; when most are, those not zero already are written and all are kept. The rest is written.
void ZeroPixelBytes(void* start, std::size_t bytes);

}  // namespace platform::gdi
