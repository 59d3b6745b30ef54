// Keeping a surface's pixels in step with the copy that the display back end keeps of them, and
// the drawing that such copies let the display do without the client.
#include "platform/gdi/surface_mirroring.h"

#include <algorithm>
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

// Drawing onto a paced mirror that the display has not been asked for yet: a plain copy from
// another surface, or (no source) a solid fill of the area with `pixel`. A surface's held drawing
// goes in the order it was asked for.
struct HeldOp {
    Surface* to;
    Surface* from;
    BlitArea area;
    uint32_t pixel;
};

// More than this onto one surface between two refreshes, and the earliest go without waiting.
constexpr int kMostHeldPerSurface = 16;

// Never destroyed: surfaces that end with the process still look here.
std::vector<HeldOp>& Held() {
    static auto* held = new std::vector<HeldOp>();
    return *held;
}

RECT TargetOf(const BlitArea& area) { return RECT{area.x, area.y, area.x + area.width, area.y + area.height}; }

BlitArea AreaOf(const RECT& r) {
    BlitArea area;
    area.x = static_cast<int>(r.left);
    area.y = static_cast<int>(r.top);
    area.width = static_cast<int>(r.right - r.left);
    area.height = static_cast<int>(r.bottom - r.top);
    return area;
}

void FillInClient(Surface& to, const RECT& part, uint32_t pixel) {
    for (LONG row = part.top; row < part.bottom; ++row) {
        ApplyRopRow(0xF0, to.Row(row) + part.left, nullptr, pixel, part.right - part.left);
    }
    to.MarkDirty(part);
}

// The client's own plain copy, where the display cannot make a held one any more.
void CopyInClient(Surface& to, Surface& from, const BlitArea& area) {
    to.Fetch();
    from.Fetch();
    for (int row = 0; row < area.height; ++row) {
        ApplyRopRow(0xCC, to.Row(area.y + row) + area.x,
                    from.pixels.data() + static_cast<size_t>(area.srcY + row) * from.width + area.srcX, 0, area.width);
    }
    to.MarkDirty(TargetOf(area));
}

bool MakeInDisplay(const HeldOp& op) {
    if (op.from != nullptr) return MakeCopy(*op.to, *op.from, op.area);
    const RECT part = TargetOf(op.area);
    if (!op.to->mirror || !op.to->mirror->Fill(part, op.pixel)) return false;
    op.to->Changed(part);
    return true;
}

// Makes one surface's held drawing, in order. The client already holds the fills (they were made
// on both sides when asked for). Once the display fails one, the rest is made by the client: the
// display's part comes back first, and the fills are made again over the copies before them.
void Send(const std::vector<HeldOp>& ops) {
    bool inClient = false;
    for (const HeldOp& op : ops) {
        if (!inClient) {
            if (MakeInDisplay(op)) continue;
            inClient = true;
            op.to->Fetch();
        }
        if (op.from != nullptr) {
            CopyInClient(*op.to, *op.from, op.area);
        } else {
            FillInClient(*op.to, TargetOf(op.area), op.pixel);
        }
    }
}

// Sends all the held drawing of each surface that `which` picks an operation of. Each surface's
// drawing leaves the list before it goes, so that what sending touches finds it gone.
template <typename Pick>
void SendHeldWhere(Pick which) {
    std::vector<HeldOp>& held = Held();
    for (;;) {
        const auto picked = std::find_if(held.begin(), held.end(), which);
        if (picked == held.end()) return;
        Surface* const to = picked->to;
        std::vector<HeldOp> ops;
        for (const HeldOp& op : held) {
            if (op.to == to) ops.push_back(op);
        }
        std::erase_if(held, [to](const HeldOp& op) { return op.to == to; });
        Send(ops);  // may have sent others: look again from the start
    }
}

bool HoldsOnto(const Surface& surface) {
    return std::any_of(Held().begin(), Held().end(), [&](const HeldOp& h) { return h.to == &surface; });
}

// Holds the drawing for the back end to send; false when the display must make it now. What it
// covers of the drawing already held onto the same surface will never be seen and is dropped.
bool Hold(const HeldOp& op) {
    std::vector<HeldOp>& held = Held();
    Surface& to = *op.to;
    const RECT target = TargetOf(op.area);
    if (std::count_if(held.begin(), held.end(), [&](const HeldOp& h) { return h.to == &to; }) >=
        kMostHeldPerSurface) {
        SendHeldWhere([&](const HeldOp& h) { return h.to == &to; });
    }
    // What the client drew on the destination goes now, unless the copy will cover it.
    if (Contains(target, to.dirty)) {
        to.dirty = RECT{};
    } else if (!to.Push()) {
        return false;
    }
    try {
        held.reserve(held.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::erase_if(held, [&](const HeldOp& h) { return h.to == &to && Contains(target, TargetOf(h.area)); });
    held.push_back(op);
    return true;
}

}  // namespace

Surface::~Surface() {
    // Drawing onto a surface that no one can see any more goes nowhere; copies from it go now.
    std::erase_if(Held(), [this](const HeldOp& h) { return h.to == this; });
    SendHeldWhere([this](const HeldOp& h) { return h.from == this; });
}

bool HoldsCopies() { return !Held().empty(); }

bool SendHeldCopies() {
    if (Held().empty()) return false;
    SendHeldWhere([](const HeldOp&) { return true; });
    return true;
}

void SendHeldCopiesOf(const Surface& surface) {
    if (Held().empty()) return;
    SendHeldWhere([&surface](const HeldOp& h) { return h.to == &surface || h.from == &surface; });
}

bool CopyInMirrors(Surface& to, Surface& from, const BlitArea& area) {
    if (!to.mirror || &to == &from) return false;
    if (!Held().empty()) {
        // The source as the program left it; the destination no held copy still reads.
        SendHeldWhere([&](const HeldOp& h) { return h.to == &from || h.from == &to; });
    }
    if (to.mirror->Paced() && Hold(HeldOp{&to, &from, area, 0})) return true;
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
    // A fill of a surface whose drawing is held joins it; no held copy reads from such a surface.
    if (surface.mirror && surface.mirror->Paced() && HoldsOnto(surface) &&
        Hold(HeldOp{&surface, nullptr, AreaOf(part), pixel})) {
        return true;
    }
    SendHeldCopiesOf(surface);
    if (!surface.mirror || !surface.mirror->Fill(part, pixel)) return false;
    surface.Changed(part);
    return true;
}

}  // namespace platform::gdi
