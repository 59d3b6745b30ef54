// Keeping a surface's pixels in step with the copy that the display back end keeps of them, and
// the drawing that such copies let the display do without the client.
#include "platform/gdi/surface_mirroring.h"

#include "platform/backend.h"

namespace platform::gdi {
namespace {

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

int64_t Area(const RECT& r) { return int64_t{r.right - r.left} * (r.bottom - r.top); }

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

// The destination shows the source's ink under which it was copied, seen from another corner:
// only where the ink lies, in either view, do the two views differ.
bool MovesOverInk(const Surface& to, const Surface& from, const RECT& target) {
    const MirrorView& v = to.view;
    return from.ink.known && v.inkEpoch == from.ink.epoch && v.source == from.id && Same(v.to, target);
}

// Turns the destination's view of the source from the old corner to `corner`: the old view's ink
// becomes the fill colour again, then the new view's ink is copied. False, having drawn nothing,
// when that would cost more than the whole copy.
bool MoveOverInk(Surface& to, Surface& from, const RECT& target, POINT corner) {
    const Ink& ink = from.ink;
    const POINT oldShift{target.left - to.view.from.x, target.top - to.view.from.y};
    const POINT newShift{target.left - corner.x, target.top - corner.y};
    // In the destination's coordinates. Any part of the new view may be copied, so a sprite that
    // moved a little is one copy of the box around both of its places rather than a fill and a copy.
    RECT filled[Ink::kMostRects];
    RECT copied[Ink::kMostRects];
    int fills = 0, copies = 0;
    int64_t area = 0;
    for (int i = 0; i < ink.count; ++i) {
        RECT was{}, is{}, both{};
        const RECT wasShifted = Shifted(ink.rects[i], oldShift), isShifted = Shifted(ink.rects[i], newShift);
        const bool seen = IntersectRect(&was, &wasShifted, &target) != 0;
        const bool shown = IntersectRect(&is, &isShifted, &target) != 0;
        if (seen && shown && UnionRect(&both, &was, &is) && Area(both) <= Area(was) + Area(is)) {
            copied[copies++] = both;
            area += Area(both);
            continue;
        }
        if (seen) area += Area(filled[fills++] = was);
        if (shown) area += Area(copied[copies++] = is);
    }
    if (area >= Area(target)) return false;
    if (!EnsureMirror(from) || !from.Push()) return false;
    RECT drawn{};
    // The fills first: a copy that overlaps one brings what the new view has there.
    for (int i = 0; i < fills; ++i) {
        if (!to.mirror->Fill(filled[i], ink.fill)) return false;
        UnionRect(&drawn, &drawn, &filled[i]);
    }
    for (int i = 0; i < copies; ++i) {
        const POINT source{copied[i].left - newShift.x, copied[i].top - newShift.y};
        if (!to.mirror->CopyFrom(*from.mirror, copied[i], source)) return false;
        UnionRect(&drawn, &drawn, &copied[i]);
    }
    UnionRect(&to.mirrorAhead, &to.mirrorAhead, &drawn);
    to.Changed(target);
    return true;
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
    to.Inked(target);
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
    } else if (!MovesOverInk(to, from, target) || !MoveOverInk(to, from, target, corner)) {
        // A failure part way leaves the destination in no known state: the whole copy mends it.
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
    to.view = MirrorView{from.id, ++from.copiesOut, from.ink.epoch, target, corner};
    return true;
}

bool FillInMirror(Surface& surface, const RECT& part, uint32_t pixel) {
    if (!surface.mirror || !surface.mirror->Fill(part, pixel)) return false;
    surface.Changed(part);
    return true;
}

}  // namespace platform::gdi
