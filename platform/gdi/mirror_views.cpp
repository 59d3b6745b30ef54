// Reusing what a mirror already shows. A mirror last drawn on by a copy from another remembers it
// as its view: a copy that repeats it sends only what changed of the source since, and one that
// moves the view over a canvas of one colour redraws only where the source's ink lies. For a
// saver's canvas either is a small part of the whole copy.
#include "platform/gdi/mirror_views.h"

#include "platform/backend.h"
#include "platform/gdi/mirror_rects.h"
#include "platform/gdi/mirror_sync.h"

namespace platform::gdi {

bool RepeatsView(const Surface& to, const Surface& from, const RECT& target, POINT corner) {
    const MirrorView& v = to.view;
    return v.source == from.id && v.generation == from.copiesOut && Same(v.to, target) &&
           v.from.x == corner.x && v.from.y == corner.y;
}

RECT ChangedSince(const Surface& from, const RECT& target, POINT corner) {
    const RECT source = Shifted(target, POINT{corner.x - target.left, corner.y - target.top});
    RECT changed{};
    IntersectRect(&changed, &from.sinceCopied, &source);
    return changed;
}

// The destination shows the source's ink under which it was copied, seen from another corner:
// only where the ink lies, in either view, do the two views differ.
bool MovesOverInk(const Surface& to, const Surface& from, const RECT& target) {
    const MirrorView& v = to.view;
    return from.ink.known && v.inkEpoch == from.ink.epoch && v.source == from.id && Same(v.to, target);
}

namespace {

// From this size a source that the display keeps no copy of is not given one: copies send what
// they need of its client pixels, which for a canvas of one colour is its ink. A screen-sized
// canvas then lives once, in the client's memory that the display reads in place, instead of
// again in the display, whose copy would cost all of its pixels however little is drawn on it.
constexpr int64_t kLargestMirrored = int64_t{1} << 18;  // pixels: a sprite or a tile, not a screen

// `to` (destination coordinates) from the source's pixels at `from` there: copied in the display
// from the source's mirror, or uploaded from its client pixels where it has none.
bool CopyRect(Surface& to, Surface& source, const RECT& target, POINT from) {
    if (!source.mirror) {
        const RECT part{from.x, from.y, from.x + target.right - target.left, from.y + target.bottom - target.top};
        return to.mirror->Upload(PixelsOf(source), part, POINT{target.left, target.top});
    }
    return to.mirror->CopyFrom(*source.mirror, target, from);
}

// The whole copy from a source that sends from its client: where its ink is known, the fill
// colour and then the ink that lies in the copy, less what `drawnOver` (in the source) holds;
// otherwise all of it.
bool CopyFromClient(Surface& to, Surface& from, const RECT& target, POINT corner, const RECT& drawnOver) {
    const POINT shift{target.left - corner.x, target.top - corner.y};
    const Ink& ink = from.ink;
    // The ink in view, less what later ink (a square grown over it) holds.
    RECT shown[Ink::kMostRects];
    int count = 0;
    int64_t area = 0;
    for (int i = 0; ink.known && i < ink.count; ++i) {
        const RECT shifted = Shifted(ink.rects[i], shift);
        bool later = false;
        for (int j = i + 1; j < ink.count && !later; ++j) later = Contains(ink.rects[j], ink.rects[i]);
        later = later || Contains(drawnOver, ink.rects[i]);
        if (later || !IntersectRect(&shown[count], &shifted, &target)) continue;
        area += Area(shown[count++]);
    }
    if (!ink.known || area >= Area(target)) return CopyRect(to, from, target, corner);
    if (!to.mirror->Fill(target, ink.fill)) return false;
    for (int i = 0; i < count; ++i) {
        if (!CopyRect(to, from, shown[i], POINT{shown[i].left - shift.x, shown[i].top - shift.y})) return false;
    }
    return true;
}

// Turns the destination's view of the source from the old corner to `corner`: the old view's ink
// becomes the fill colour again, then the new view's ink is copied, less what `drawnOver` holds.
// False, having drawn nothing, when that would cost more than the whole copy.
bool MoveOverInk(Surface& to, Surface& from, const RECT& target, POINT corner, const RECT& drawnOver) {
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
        if (shown && !Contains(Shifted(drawnOver, newShift), is)) area += Area(copied[copies++] = is);
    }
    if (area >= Area(target)) return false;
    if (!SendsFromClient(from) && (!EnsureMirror(from) || !from.Push())) return false;
    RECT drawn{};
    // The fills first: a copy that overlaps one brings what the new view has there.
    for (int i = 0; i < fills; ++i) {
        if (!to.mirror->Fill(filled[i], ink.fill)) return false;
        UnionRect(&drawn, &drawn, &filled[i]);
    }
    for (int i = 0; i < copies; ++i) {
        const POINT source{copied[i].left - newShift.x, copied[i].top - newShift.y};
        if (!CopyRect(to, from, copied[i], source)) return false;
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
        if (!to.mirror->Upload(PixelsOf(from), part, POINT{target.left, target.top})) return false;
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

bool SendsFromClient(const Surface& from) {
    return !from.mirror && int64_t{from.width} * from.height >= kLargestMirrored;
}

bool MakeCopy(Surface& to, Surface& from, const BlitArea& area, bool whole, const RECT& drawnOver) {
    if (!to.mirror) return false;
    const RECT target = TargetOf(area);
    const POINT corner{area.srcX, area.srcY};
    const POINT shift{area.x - area.srcX, area.y - area.srcY};
    if (whole) {
        to.view = MirrorView{};
    }
    if (RepeatsView(to, from, target, corner)) {
        const RECT changed = ChangedSince(from, target, corner);
        if (!Contains(drawnOver, changed) && !CopyPart(to, from, changed, shift)) return false;
    } else if (!MovesOverInk(to, from, target) || !MoveOverInk(to, from, target, corner, drawnOver)) {
        // A failure part way leaves the destination in no known state: the whole copy mends it.
        const bool fromClient = SendsFromClient(from);
        if (!fromClient && (!EnsureMirror(from) || !from.Push())) return false;
        // What the destination's client drew and its mirror lacks goes first, unless the copy covers it.
        if (Contains(target, to.dirty)) {
            to.dirty = RECT{};
        } else if (!to.Push()) {
            return false;
        }
        if (fromClient ? !CopyFromClient(to, from, target, corner, drawnOver) : !CopyRect(to, from, target, corner)) {
            return false;
        }
        UnionRect(&to.mirrorAhead, &to.mirrorAhead, &target);
        to.Changed(target);
    }
    from.sinceCopied = RECT{};
    to.view = MirrorView{from.id, ++from.copiesOut, from.ink.epoch, target, corner};
    return true;
}

}  // namespace platform::gdi
