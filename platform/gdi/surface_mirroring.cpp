// Keeping a surface's pixels in step with the copy that the display back end keeps of them, and
// the drawing that such copies let the display do without the client.
#include "platform/gdi/surface_mirroring.h"

#include "platform/backend.h"

namespace platform::gdi {
namespace {

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Contains(const RECT& outer, const RECT& inner) {
    RECT both{};
    UnionRect(&both, &outer, &inner);
    return Same(both, outer);
}

RECT Shifted(RECT r, POINT by) {
    OffsetRect(&r, by.x, by.y);
    return r;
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

bool RepeatsView(const Surface& to, const Surface& from, const RECT& target, POINT corner) {
    const MirrorView& v = to.view;
    return v.source == from.id && v.generation == from.copiesOut && Same(v.to, target) &&
           v.from.x == corner.x && v.from.y == corner.y;
}

// Gives the destination `part` of the source (source coordinates), `shift` away.
bool CopyPart(Surface& to, Surface& from, const RECT& part, POINT shift) {
    const RECT target = Shifted(part, shift);
    // Pixels that the source's client holds go straight to the destination.
    if (IsRectEmpty(&from.mirrorAhead)) {
        if (!to.mirror->Upload(from, part, POINT{target.left, target.top})) return false;
    } else if (!EnsureMirror(from) || !from.Push() ||
               !to.mirror->CopyFrom(*from.mirror, target, POINT{part.left, part.top})) {
        return false;
    }
    UnionRect(&to.mirrorAhead, &to.mirrorAhead, &target);
    UnionRect(&to.sinceCopied, &to.sinceCopied, &target);
    return true;
}

}  // namespace

void Surface::Fetch() {
    if (IsRectEmpty(&mirrorAhead)) return;
    const RECT part = mirrorAhead;
    mirrorAhead = RECT{};
    // A mirror that cannot give its pixels back leaves the client's as they were: nothing better is left.
    if (mirror) mirror->ReadBack(*this, part);
}

bool Surface::Push() {
    if (!mirror) return false;
    if (IsRectEmpty(&dirty)) return true;
    if (!mirror->Upload(*this, dirty, POINT{dirty.left, dirty.top})) return false;
    dirty = RECT{};
    return true;
}

bool CopyInMirrors(Surface& to, Surface& from, const BlitArea& area) {
    if (!to.mirror || &to == &from) return false;
    const RECT target{area.x, area.y, area.x + area.width, area.y + area.height};
    const POINT corner{area.srcX, area.srcY};
    const POINT shift{area.x - area.srcX, area.y - area.srcY};
    if (RepeatsView(to, from, target, corner)) {
        const RECT source = Shifted(target, POINT{-shift.x, -shift.y});
        RECT changed{};
        if (IntersectRect(&changed, &from.sinceCopied, &source) && !CopyPart(to, from, changed, shift)) return false;
    } else {
        if (!EnsureMirror(from) || !from.Push()) return false;
        // What the destination's client drew and its mirror lacks goes first, unless the copy covers it.
        if (Contains(target, to.dirty)) {
            to.dirty = RECT{};
        } else if (!to.Push()) {
            return false;
        }
        if (!to.mirror->CopyFrom(*from.mirror, target, corner)) return false;
        UnionRect(&to.mirrorAhead, &to.mirrorAhead, &target);
        to.Changed(target);
    }
    from.sinceCopied = RECT{};
    to.view = MirrorView{from.id, ++from.copiesOut, target, corner};
    return true;
}

bool FillInMirror(Surface& surface, const RECT& part, uint32_t pixel) {
    if (!surface.mirror || !surface.mirror->Fill(part, pixel)) return false;
    surface.Changed(part);
    return true;
}

}  // namespace platform::gdi
