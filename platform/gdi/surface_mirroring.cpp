// Keeping a surface's pixels in step with the copy that the display back end keeps of them, and
// the drawing that such copies let the display do without the client.
#include "platform/gdi/surface_mirroring.h"

#include <vector>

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

// Makes the copy in the display now.
bool MakeCopy(Surface& to, Surface& from, const BlitArea& area) {
    if (!to.mirror) return false;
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

// A copy onto a paced mirror that the display has not been asked for yet. At most one per target.
struct HeldCopy {
    Surface* to;
    Surface* from;
    BlitArea area;
};

// Never destroyed: surfaces that end with the process still look here.
std::vector<HeldCopy>& Held() {
    static auto* held = new std::vector<HeldCopy>();
    return *held;
}

// The client's own plain copy, where the display cannot make a held one any more.
void CopyInClient(Surface& to, Surface& from, const BlitArea& area) {
    to.Fetch();
    from.Fetch();
    for (int row = 0; row < area.height; ++row) {
        ApplyRopRow(0xCC, to.Row(area.y + row) + area.x,
                    from.pixels.data() + static_cast<size_t>(area.srcY + row) * from.width + area.srcX, 0, area.width);
    }
    to.MarkDirty(RECT{area.x, area.y, area.x + area.width, area.y + area.height});
}

void Send(HeldCopy copy) {
    if (!MakeCopy(*copy.to, *copy.from, copy.area)) CopyInClient(*copy.to, *copy.from, copy.area);
}

// Sends the held copies that `which` picks. Each leaves the list before it goes, so that what
// sending touches finds it gone.
template <typename Pick>
void SendHeldWhere(Pick which) {
    std::vector<HeldCopy>& held = Held();
    for (size_t i = 0; i < held.size();) {
        if (!which(held[i])) {
            ++i;
            continue;
        }
        const HeldCopy copy = held[i];
        held.erase(held.begin() + static_cast<ptrdiff_t>(i));
        Send(copy);
        i = 0;  // sending may have sent others
    }
}

bool SameKind(const HeldCopy& held, const Surface& from, const BlitArea& area) {
    return held.from == &from && held.area.x == area.x && held.area.y == area.y && held.area.width == area.width &&
           held.area.height == area.height;
}

// Holds the copy for the back end to send; false when the display must make it now.
bool Hold(Surface& to, Surface& from, const BlitArea& area) {
    std::vector<HeldCopy>& held = Held();
    for (HeldCopy& h : held) {
        if (h.to == &to) {  // of the same kind: nothing touched either surface since
            h.area = area;
            return true;
        }
    }
    const RECT target{area.x, area.y, area.x + area.width, area.y + area.height};
    // What the client drew on the destination goes now, unless the copy will cover it.
    if (Contains(target, to.dirty)) {
        to.dirty = RECT{};
    } else if (!to.Push()) {
        return false;
    }
    try {
        held.push_back(HeldCopy{&to, &from, area});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

Surface::~Surface() {
    // Copies onto a surface that no one can see any more go nowhere; those from it go now.
    std::erase_if(Held(), [this](const HeldCopy& h) { return h.to == this; });
    SendHeldWhere([this](const HeldCopy& h) { return h.from == this; });
}

bool HoldsCopies() { return !Held().empty(); }

bool SendHeldCopies() {
    if (Held().empty()) return false;
    SendHeldWhere([](const HeldCopy&) { return true; });
    return true;
}

void SendHeldCopiesOf(const Surface& surface) {
    if (Held().empty()) return;
    SendHeldWhere([&surface](const HeldCopy& h) { return h.to == &surface || h.from == &surface; });
}

bool CopyInMirrors(Surface& to, Surface& from, const BlitArea& area) {
    if (!to.mirror || &to == &from) return false;
    if (!Held().empty()) {
        // The source as the program left it; the destination no held copy still reads; one kind of
        // copy held onto it at a time.
        SendHeldWhere([&](const HeldCopy& h) {
            return h.to == &from || h.from == &to || (h.to == &to && !SameKind(h, from, area));
        });
    }
    if (to.mirror->Paced() && Hold(to, from, area)) return true;
    return MakeCopy(to, from, area);
}


void Surface::Fetch() {
    // The client is about to read or draw: a copy held onto this surface or from it is made first.
    SendHeldCopiesOf(*this);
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

bool FillInMirror(Surface& surface, const RECT& part, uint32_t pixel) {
    SendHeldCopiesOf(surface);
    if (!surface.mirror || !surface.mirror->Fill(part, pixel)) return false;
    surface.Changed(part);
    return true;
}

}  // namespace platform::gdi
