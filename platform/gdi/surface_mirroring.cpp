// Keeping a surface's pixels in step with the copy that the display back end keeps of them, and
// the drawing that such copies let the display do without the client.
#include "platform/gdi/surface_mirroring.h"

#include <algorithm>

#include "platform/backend.h"

namespace platform::gdi {
namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Contains(const RECT& outer, const RECT& inner) {
    return Empty(inner) || (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
                            inner.bottom <= outer.bottom);
}

RECT Union(const RECT& a, const RECT& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// A bitmap's first mirror holds nothing yet: all of its pixels are to be uploaded.
bool EnsureMirror(Surface& surface) {
    if (surface.mirror) return true;
    Backend* backend = CurrentBackend();
    if (surface.mirrorRefused || backend == nullptr) return false;
    surface.mirror = backend->MirrorBitmap(surface.width, surface.height);
    if (!surface.mirror) {
        surface.mirrorRefused = true;
        return false;
    }
    surface.dirty = RECT{0, 0, surface.width, surface.height};
    surface.mirrorAhead = RECT{};
    return true;
}

}  // namespace

void Surface::Fetch() {
    if (Empty(mirrorAhead)) return;
    const RECT part = mirrorAhead;
    mirrorAhead = RECT{};
    // A mirror that cannot give its pixels back leaves the client's as they were: nothing better is left.
    if (mirror) mirror->ReadBack(*this, part);
}

bool Surface::Push() {
    if (!mirror) return false;
    if (Empty(dirty)) return true;
    if (!mirror->Upload(*this, dirty)) return false;
    dirty = RECT{};
    return true;
}

bool CopyInMirrors(Surface& to, Surface& from, const BlitArea& area) {
    if (!to.mirror || !EnsureMirror(from) || !from.Push()) return false;
    const RECT target{area.x, area.y, area.x + area.width, area.y + area.height};
    // What the destination's client drew and its mirror lacks goes first, unless the copy covers it.
    if (Contains(target, to.dirty)) {
        to.dirty = RECT{};
    } else if (!to.Push()) {
        return false;
    }
    if (!to.mirror->CopyFrom(*from.mirror, target, POINT{area.srcX, area.srcY})) return false;
    to.mirrorAhead = Union(to.mirrorAhead, target);
    return true;
}

bool FillInMirror(Surface& surface, const RECT& part, uint32_t pixel) {
    return surface.mirror && surface.mirror->Fill(part, pixel);
}

}  // namespace platform::gdi
