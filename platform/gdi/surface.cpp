// Pixel surfaces and the dirty rectangle that tells the display back end what to present.
#include <algorithm>
#include <new>
#include <stdexcept>

#include "platform/backend.h"
#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {
namespace {

// Beyond this a bitmap is refused rather than attempted: 2^28 pixels is a gigabyte.
constexpr int64_t kMaxPixels = int64_t{1} << 28;

// Borrowed, never deleted here. While it is null, allocation gives null, freeing gives false and
// there are no reads to wait for.
PixelMemory* displayPixels = nullptr;

}  // namespace

void* AllocateDisplayPixels(std::size_t bytes) { return displayPixels ? displayPixels->Allocate(bytes) : nullptr; }

bool FreeDisplayPixels(void* block) { return displayPixels != nullptr && displayPixels->Free(block); }

void Surface::AwaitReads() const {
    if (displayPixels != nullptr && !pixels.empty()) displayPixels->AwaitReads(pixels.data());
}

// An empty inner rectangle counts as contained wherever it lies, so a surface with nothing dirty
// passes as covered by any copy.
bool Contains(const RECT& outer, const RECT& inner) {
    return IsRectEmpty(&inner) || (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom);
}

// Clips first: on a 100 x 50 surface, (-5, 10, 20, 70) becomes (0, 10, 20, 50). The union is a
// bounding box, so it can take in unchanged pixels.
void Surface::MarkDirty(const RECT& rect) {
    const RECT r{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min<LONG>(rect.right, width),
                 std::min<LONG>(rect.bottom, height)};
    if (IsRectEmpty(&r)) return;
    UnionRect(&dirty, &dirty, &r);
    Changed(r);
}

// Drawing made in the mirror comes here directly, as it leaves nothing to upload. The view is
// dropped, so a caller recording a new one must do so afterwards.
void Surface::Changed(const RECT& rect) {
    UnionRect(&sinceCopied, &sinceCopied, &rect);
    view = MirrorView{};
    Inked(rect);
}

void Surface::Inked(const RECT& rect) {
    if (!ink.known || IsRectEmpty(&rect)) return;
    // A sprite drawn in several passes over one rectangle takes one place in the list.
    for (int i = ink.count; i-- > 0;) {
        if (Contains(ink.rects[i], rect)) return;
    }
    if (ink.count == Ink::kMostRects) {
        // A full list gives up until the next whole fill; the new epoch stops views copied under
        // the old one from matching.
        ink.known = false;
        ++ink.epoch;
        return;
    }
    ink.rects[ink.count++] = rect;
}

void Surface::FilledWhole(uint32_t pixel) {
    ink.known = true;
    ink.fill = pixel;
    ink.count = 0;
    ++ink.epoch;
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
        static uint64_t lastId = 0;
        surface->id = ++lastId;
        surface->width = width;
        surface->height = height;
        // Zero from the allocator; a large block's pages cost nothing until drawn on.
        surface->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        return surface;
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

}  // namespace platform::gdi

void platform::SetPixelMemory(PixelMemory* memory) { gdi::displayPixels = memory; }
