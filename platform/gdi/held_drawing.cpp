// Drawing held back for a paced mirror, which the display shows only at its own refresh: copies
// onto it (and fills of a surface with held drawing) wait in one queue until the back end sends
// them, so that of a burst of copies between two refreshes only the last is made. Whatever could
// tell held drawing from made drawing sends it first.
#include "platform/gdi/surface_mirroring.h"

#include <algorithm>
#include <array>
#include <span>
#include <new>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi/deferred_drawing.h"
#include "platform/gdi/mirror_rects.h"
#include "platform/gdi/mirror_views.h"
#include "platform/gdi/stretched_copy.h"

namespace platform::gdi {
namespace {

// Drawing onto a paced mirror that the display has not been asked for yet, in the order it was
// asked for: a plain copy from another surface, a solid fill of the area with `pixel`, an upload
// of the surface's own client pixels of the area, where the client has already made a copy, or one
// of what the client drew there over a held fill (Drawn), which ends the surface's view.
enum class HeldKind { Copy, Fill, Upload, Drawn };
struct HeldOp {
    HeldKind kind;
    Surface* to;
    Surface* from;  // a copy's source; null otherwise
    BlitArea area;
    uint32_t pixel;
    // A copy that hides drawing the client has already made: the display makes all of it.
    bool whole;
    // When it was held: a copy reads its source as deferred drawing before then left it.
    uint64_t sequence = 0;
};

// More than this onto one surface between two refreshes, and the earliest go without waiting.
constexpr int kMostHeldPerSurface = 16;

// Never destroyed: surfaces that end with the process still look here.
std::vector<HeldOp>& Held() {
    static auto* held = new std::vector<HeldOp>();
    return *held;
}

void FillRows(Surface& to, const RECT& part, uint32_t pixel) {
    for (LONG row = part.top; row < part.bottom; ++row) {
        ApplyRopRow(0xF0, to.Row(row) + part.left, nullptr, pixel, part.right - part.left);
    }
}

void FillInClient(Surface& to, const RECT& part, uint32_t pixel) {
    FillRows(to, part, pixel);
    to.MarkDirty(part);
}

// The client's own plain copy, where the display cannot make a held one any more. A source with
// drawing deferred after the copy has no mirror to fetch from: it is made as far as the copy saw.
void CopyInClient(Surface& to, Surface& from, const BlitArea& area, uint64_t sequence) {
    to.Fetch();
    MakeDeferredBefore(from, sequence);
    if (from.deferred.empty()) from.Fetch();
    for (int row = 0; row < area.height; ++row) {
        ApplyRopRow(0xCC, to.Row(area.y + row) + area.x,
                    from.pixels.data() + static_cast<size_t>(area.srcY + row) * from.width + area.srcX, 0, area.width);
    }
    to.MarkDirty(TargetOf(area));
}

bool MakeInDisplay(const HeldOp& op) {
    Surface& to = *op.to;
    const RECT part = TargetOf(op.area);
    switch (op.kind) {
        case HeldKind::Copy:
            return MakeHeldCopy(to, *op.from, op.area, op.whole, op.sequence);
        case HeldKind::Fill:
            if (!to.mirror || !to.mirror->Fill(part, op.pixel)) return false;
            to.Changed(part);
            return true;
        case HeldKind::Upload:
            return to.mirror && to.mirror->Upload(PixelsOf(to), part, POINT{part.left, part.top});
        case HeldKind::Drawn:
            if (!to.mirror || !to.mirror->Upload(PixelsOf(to), part, POINT{part.left, part.top})) return false;
            to.view = MirrorView{};
            return true;
    }
    return false;
}

bool IsUpload(const HeldOp& op) { return op.kind == HeldKind::Upload || op.kind == HeldKind::Drawn; }

std::vector<uint32_t> ClientPixels(Surface& surface, const RECT& part) {
    std::vector<uint32_t> kept;
    kept.reserve(static_cast<size_t>(Area(part)));
    for (LONG row = part.top; row < part.bottom; ++row) {
        kept.insert(kept.end(), surface.Row(row) + part.left, surface.Row(row) + part.right);
    }
    return kept;
}

void PutClientPixels(Surface& surface, const RECT& part, const std::vector<uint32_t>& kept) {
    const size_t width = static_cast<size_t>(part.right - part.left);
    for (LONG row = part.top; row < part.bottom; ++row) {
        std::copy_n(kept.data() + static_cast<size_t>(row - part.top) * width, width, surface.Row(row) + part.left);
    }
}

// Whether the held upload `ops[i]` is drawn over by the copy after it, which repeats the view and
// so sends all that changed of its source since: the upload it follows then need not go.
bool SentAgainByNext(const std::vector<HeldOp>& ops, size_t i) {
    if (i + 1 >= ops.size()) return false;
    const HeldOp& next = ops[i + 1];
    if (next.kind != HeldKind::Copy || next.whole) return false;
    const RECT target = TargetOf(next.area);
    const POINT corner{next.area.srcX, next.area.srcY};
    if (!RepeatsView(*next.to, *next.from, target, corner)) return false;
    const POINT shift{target.left - corner.x, target.top - corner.y};
    return Contains(Shifted(ChangedSince(*next.from, target, corner), shift), TargetOf(ops[i].area));
}

// Makes one surface's held drawing, in order. The client already holds the fills (they were made
// on both sides when asked for) and the uploads. Once the display fails one, the rest is made by
// the client: the display's part comes back first, except where an upload still to go holds
// newer pixels; the fills are made again over the copies before them.
void Send(const std::vector<HeldOp>& ops) {
    size_t made = 0;
    for (; made < ops.size(); ++made) {
        const bool skipped = ops[made].kind == HeldKind::Upload && SentAgainByNext(ops, made);
        if (!skipped && !MakeInDisplay(ops[made])) break;
    }
    if (made == ops.size()) return;
    Surface& to = *ops[made].to;
    std::vector<std::vector<uint32_t>> kept;
    try {
        for (size_t i = made; i < ops.size(); ++i) {
            if (IsUpload(ops[i])) kept.push_back(ClientPixels(to, TargetOf(ops[i].area)));
        }
    } catch (const std::bad_alloc&) {
        kept.clear();  // the uploads' pixels are then what the display gives back
    }
    to.Fetch();
    size_t next = 0;
    for (size_t i = made; i < ops.size(); ++i) {
        const HeldOp& op = ops[i];
        const RECT part = TargetOf(op.area);
        switch (op.kind) {
            case HeldKind::Copy:
                CopyInClient(to, *op.from, op.area, op.sequence);
                break;
            case HeldKind::Fill:
                FillInClient(to, part, op.pixel);
                break;
            case HeldKind::Upload:
            case HeldKind::Drawn:
                if (next < kept.size()) PutClientPixels(to, part, kept[next++]);
                to.MarkDirty(part);
                break;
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
        // One allocation for the surface's drawing, where growing by each operation took several.
        ops.reserve(held.size());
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

// Whether `later`, held after `earlier` onto the same surface, may be what hides it there. A copy
// may be made as a change from what the display shows, which the uploads held before it are part
// of: they stay under it. Over a fill, which the client has drawn already, the copy is made whole.
bool MayHide(const HeldOp& later, const HeldOp& earlier) {
    return later.kind != HeldKind::Copy || !IsUpload(earlier);
}

// Where the drawing held after `held[i]` onto its surface has covered it all: the index of the
// piece that took its last part, 0 when something of it is left to be seen (or it was cut into more
// pieces than are worth following).
size_t HiddenFrom(const std::vector<HeldOp>& held, size_t i) {
    constexpr size_t kMostPieces = 64;
    const HeldOp& earlier = held[i];
    std::array<RECT, kMostPieces> pieces{TargetOf(earlier.area)};
    std::array<RECT, kMostPieces> rest{};
    size_t count = 1;
    for (size_t j = i + 1; j < held.size(); ++j) {
        const HeldOp& later = held[j];
        if (later.to != earlier.to) continue;
        const RECT cut = TargetOf(later.area);
        size_t kept = 0;
        for (size_t k = 0; k < count; ++k) {
            const RECT& r = pieces[k];
            RECT overlap{};
            const bool cuts = IntersectRect(&overlap, &r, &cut) != 0;
            if (cuts && !MayHide(later, earlier)) return 0;
            // The piece whole, or what is above, below, left and right of what the cut takes.
            const RECT around[] = {cuts ? RECT{r.left, r.top, r.right, overlap.top} : r,
                                   RECT{r.left, overlap.bottom, r.right, r.bottom},
                                   RECT{r.left, overlap.top, overlap.left, overlap.bottom},
                                   RECT{overlap.right, overlap.top, r.right, overlap.bottom}};
            for (const RECT& piece : cuts ? std::span(around) : std::span(around, 1)) {
                if (IsRectEmpty(&piece)) continue;
                if (kept == kMostPieces) return 0;
                rest[kept++] = piece;
            }
        }
        if (kept == 0) return j;
        pieces.swap(rest);
        count = kept;
    }
    return 0;
}

// Drops what was held onto `to` before its latest drawing and is hidden by all that was held onto
// it after, taken together: a sprite's next place and the trail it leaves cover its last place.
// Only what overlaps `latest`, the latest drawing, can have become hidden.
void DropHidden(std::vector<HeldOp>& held, const Surface& to, const RECT& latest) {
    for (size_t i = held.size() - 1; i-- > 0;) {
        const RECT target = TargetOf(held[i].area);
        if (held[i].to != &to || !Overlap(target, latest)) continue;
        const size_t last = HiddenFrom(held, i);
        if (last == 0) continue;
        for (size_t j = i + 1; j <= last && held[i].kind == HeldKind::Fill; ++j) {
            if (held[j].to == &to && held[j].kind == HeldKind::Copy && Overlap(TargetOf(held[j].area), target)) {
                held[j].whole = true;
            }
        }
        held.erase(held.begin() + static_cast<ptrdiff_t>(i));
    }
}

// Holds the drawing for the back end to send; false when the display must make it now. What it
// and the drawing held since cover of the drawing held onto the same surface before will never be
// seen and is dropped.
bool Hold(HeldOp op) {
    std::vector<HeldOp>& held = Held();
    Surface& to = *op.to;
    const RECT target = TargetOf(op.area);
    if (std::count_if(held.begin(), held.end(), [&](const HeldOp& h) { return h.to == &to; }) >=
        kMostHeldPerSurface) {
        SendHeldWhere([&](const HeldOp& h) { return h.to == &to; });
    }
    // What the client drew on the destination goes now, unless the drawing will cover it.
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
    op.sequence = NextDrawingSequence();
    held.push_back(op);
    DropHidden(held, to, target);
    return true;
}

// Whether a held copy, about to lose its source as it is now, is better made by the client: a
// copy that repeats the destination's view would upload the source's client pixels of what
// changed, and a whole copy costs the display more than an upload, where those pixels are
// current (`part`, in the source). Drawing held onto the destination must not lie over it, nor
// any other than such uploads under it: the view knows of those.
bool MadeBetterInClient(const HeldOp& copy, RECT& part) {
    Surface& to = *copy.to;
    const Surface& from = *copy.from;
    const RECT target = TargetOf(copy.area);
    const POINT corner{copy.area.srcX, copy.area.srcY};
    if (!copy.whole && RepeatsView(to, from, target, corner)) {
        part = ChangedSince(from, target, corner);
    } else if (copy.whole || !MovesOverInk(to, from, target)) {
        part = Shifted(target, POINT{corner.x - target.left, corner.y - target.top});
    } else {
        return false;  // the display moves the view over the ink for less
    }
    if (Overlap(part, from.mirrorAhead)) return false;
    bool after = false;
    for (const HeldOp& h : Held()) {
        if (&h == &copy) {
            after = true;
        } else if (h.to == &to && Overlap(TargetOf(h.area), target) && (after || !IsUpload(h))) {
            return false;
        }
    }
    return true;
}

// Makes a held copy of `part` of its source (all of what it copies, or what changed of a view it
// repeats) in the destination's client pixels, which keeps only its upload there.
void MakeInClient(HeldOp& copy, const RECT& part) {
    Surface& to = *copy.to;
    Surface& from = *copy.from;
    const RECT target = TargetOf(copy.area);
    const POINT corner{copy.area.srcX, copy.area.srcY};
    const POINT shift{target.left - corner.x, target.top - corner.y};
    const RECT written = Shifted(part, shift);
    to.AwaitReads();
    MakeDeferredBefore(from, copy.sequence);
    for (LONG row = part.top; row < part.bottom; ++row) {
        std::copy_n(from.Row(row) + part.left, part.right - part.left, to.Row(row + shift.y) + written.left);
    }
    if (Same(written, target)) {
        // The client holds all that the copy draws, newer than anything the display holds there.
        if (Contains(target, to.mirrorAhead)) to.mirrorAhead = RECT{};
        to.Changed(target);
    } else {
        UnionRect(&to.sinceCopied, &to.sinceCopied, &written);
        to.Inked(written);
    }
    from.sinceCopied = RECT{};
    to.view = MirrorView{from.id, ++from.copiesOut, from.ink.epoch, target, corner};
    copy = HeldOp{HeldKind::Upload, &to, nullptr, AreaOf(written), 0, false};
}

// The held copies from a surface that is about to change: those that the client makes better
// than the display are made now, and only their uploads wait; the rest are sent.
void ReleaseCopiesFrom(const Surface& source) {
    std::vector<HeldOp>& held = Held();
    for (size_t i = 0; i < held.size(); ++i) {
        RECT part{};
        if (held[i].from != &source) continue;
        // What the copy reads, as it saw it, is weighed.
        MakeDeferredBefore(*held[i].from, held[i].sequence);
        if (!MadeBetterInClient(held[i], part)) continue;
        MakeInClient(held[i], part);
        const HeldOp upload = held[i];
        held.erase(held.begin() + static_cast<ptrdiff_t>(i));
        // Earlier uploads that this one covers go with it. Nothing held over it is moved past.
        std::erase_if(held, [&](const HeldOp& h) {
            return h.to == upload.to && h.kind == HeldKind::Upload && Contains(TargetOf(upload.area), TargetOf(h.area));
        });
        if (!upload.area.Empty()) held.push_back(upload);  // in the room it left
        i = static_cast<size_t>(-1);  // look again from the start
    }
}

}  // namespace

Surface::~Surface() {
    // Drawing onto a surface that no one can see any more goes nowhere; copies from it go now.
    std::erase_if(Held(), [this](const HeldOp& h) { return h.to == this; });
    SendHeldWhere([this](const HeldOp& h) { return h.from == this; });
}

void SendHeldCopiesOf(const Surface& surface) {
    if (Held().empty()) return;
    ReleaseCopiesFrom(surface);
    SendHeldWhere([&surface](const HeldOp& h) { return h.to == &surface || h.from == &surface; });
}

bool MakeHeldFillUnder(Surface& surface, const RECT& part) {
    const std::vector<HeldOp>& held = Held();
    const auto last = std::find_if(held.rbegin(), held.rend(), [&](const HeldOp& h) {
        return h.to == &surface && Overlap(TargetOf(h.area), part);
    });
    if (last == held.rend() || last->kind != HeldKind::Fill || !Contains(TargetOf(last->area), part)) return false;
    surface.AwaitReads();
    FillRows(surface, part, last->pixel);
    return true;
}

void HoldClientDrawing(Surface& surface, const RECT& part) {
    surface.Changed(part);
    if (Hold(HeldOp{HeldKind::Drawn, &surface, nullptr, AreaOf(part), 0, false})) return;
    SendHeldCopiesOf(surface);
    if (!surface.mirror || !surface.mirror->Upload(PixelsOf(surface), part, POINT{part.left, part.top})) {
        surface.MarkDirty(part);
    }
    surface.view = MirrorView{};
}

bool CopyInMirrors(Surface& to, Surface& from, const BlitArea& area) {
    if (!to.mirror || &to == &from) return false;
    // Drawing deferred on the destination comes before the display draws on it.
    if (!to.deferred.empty()) to.Fetch();
    if (!Held().empty()) {
        // The source as the program left it; the destination no held copy still reads.
        ReleaseCopiesFrom(to);
        SendHeldWhere([&](const HeldOp& h) { return h.to == &from || h.from == &to; });
    }
    if (to.mirror->Paced() && Hold(HeldOp{HeldKind::Copy, &to, &from, area, 0, false})) return true;
    // Made now, the copy reads the source as it is now.
    if (!from.deferred.empty()) from.Fetch();
    return MakeCopy(to, from, area);
}

bool FillInMirror(Surface& surface, const RECT& part, uint32_t pixel) {
    // A fill of a surface whose drawing is held joins it; no held copy reads from such a surface.
    if (surface.mirror && surface.mirror->Paced() && HoldsOnto(surface) &&
        Hold(HeldOp{HeldKind::Fill, &surface, nullptr, AreaOf(part), pixel, false})) {
        return true;
    }
    SendHeldCopiesOf(surface);
    if (!surface.deferred.empty()) surface.Fetch();
    if (!surface.mirror || !surface.mirror->Fill(part, pixel)) return false;
    surface.Changed(part);
    return true;
}

}  // namespace platform::gdi

namespace platform {

bool HoldsCopies() { return !gdi::Held().empty(); }

bool SendHeldCopies() {
    if (gdi::Held().empty()) return false;
    gdi::SendHeldWhere([](const gdi::HeldOp&) { return true; });
    return true;
}

}  // namespace platform
