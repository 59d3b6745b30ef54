/*
 * Draws a surface's changes into a shared-memory buffer that the compositor does not hold, and
 * hands it over at a commit. Drawing() picks the buffer and moves its stale list to behind_; fills
 * and uploads then write pixels, cut what they wrote out of behind_ through Covered(), and note it
 * in damage_. TakeCommit() has CatchUp() bring over what is left from the last commit, adds
 * damage_ to the other buffers' stale lists and lends the buffer. Code that reads the drawing
 * buffer has to call CatchUp() first, since until then parts of it may be older than the last
 * commit.
 */
#include "platform/wayland/mirror_buffers.h"

#include "platform/display/copy_stats.h"
#include "platform/wayland/bitmap_copy.h"
#include "platform/wayland/pixel_copy.h"

namespace platform::wayland {

namespace {

// Beyond this many rectangles a list is its bounding box: the compositor's region and a stale
// buffer's catching up then cost one rectangle each, however much a frame scattered.
constexpr size_t kMostRects = 256;

using Change = MirrorBuffers::Change;

// An inverted rectangle counts as empty too.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void Add(std::vector<Change>& list, const Change& change) {
    if (Empty(change.part)) return;
    if (list.size() < kMostRects) {
        list.push_back(change);
        return;
    }
    // The list is full, so one box takes the place of all its entries and the new one. It is not
    // solid, even if they were, because it also takes in pixels between them.
    RECT bounds = change.part;
    for (const Change& c : list) UnionRect(&bounds, &bounds, &c.part);
    list.assign(1, Change{bounds});
}

// `list` less `cut`, in `out`: each part that `cut` overlaps leaves up to four, solid as it was.
void Subtract(const std::vector<Change>& list, const RECT& cut, std::vector<Change>& out) {
    // `out` must be another vector than `list`, which this would otherwise empty before it is
    // read.
    out.clear();
    for (const Change& c : list) {
        const RECT& r = c.part;
        RECT overlap{};
        if (!IntersectRect(&overlap, &r, &cut)) {
            out.push_back(c);
            continue;
        }
        const auto piece = [&](LONG left, LONG top, LONG right, LONG bottom) {
            out.push_back(Change{RECT{left, top, right, bottom}, c.solid, c.pixel});
        };
        // Top and bottom pieces take the full width, left and right ones only the height of the
        // overlap, so no two share a pixel: {0, 0, 10, 10} less {2, 3, 6, 7} leaves {0, 0, 10, 3},
        // {0, 7, 10, 10}, {0, 3, 2, 7} and {6, 3, 10, 7}.
        if (r.top < overlap.top) piece(r.left, r.top, r.right, overlap.top);
        if (overlap.bottom < r.bottom) piece(r.left, overlap.bottom, r.right, r.bottom);
        if (r.left < overlap.left) piece(r.left, overlap.top, overlap.left, overlap.bottom);
        if (overlap.right < r.right) piece(overlap.right, overlap.top, r.right, overlap.bottom);
    }
}

void Count(display::CopyKind kind, const RECT& r) { display::CountCopy(kind, r.right - r.left, r.bottom - r.top); }

}  // namespace

MirrorBuffers::MirrorBuffers(int width, int height, MakeBuffer make, AwaitRelease await)
    : width_(width), height_(height), make_(std::move(make)), await_(std::move(await)) {}

// Makes a new buffer only when those there are all busy and the limit is not reached. Null means
// either that all are held at the limit, or that making one failed; Drawing() tells the two apart
// by the count.
MirrorBuffers::Held* MirrorBuffers::FreeBuffer() {
    Held* best = nullptr;
    for (Held& held : buffers_) {
        if (held.buffer->Busy()) continue;
        // The one last shown, if the compositor is done with it, needs nothing brought up to date.
        if (held.buffer.get() == latest_) return &held;
        // The fewest stale rectangles, whatever their area.
        if (best == nullptr || held.stale.size() < best->stale.size()) best = &held;
    }
    if (best != nullptr || buffers_.size() >= kMostBuffers) return best;
    std::unique_ptr<ShmBuffer> made = make_(width_, height_);
    if (!made) return nullptr;
    // A new buffer is black: all that was committed before it is stale in it.
    Held& held = buffers_.emplace_back(Held{std::move(made), {}});
    if (latest_ != nullptr) held.stale.push_back(Change{RECT{0, 0, width_, height_}});
    return &held;
}

ShmBuffer* MirrorBuffers::Drawing() {
    if (forgotten_) return nullptr;
    // One buffer serves all the drawing up to the next commit.
    if (drawing_ != nullptr) return drawing_;
    // The wait runs the compositor's events, which may end this surface.
    const std::shared_ptr<MirrorBuffers> keep = weak_from_this().lock();
    Held* free = FreeBuffer();
    while (free == nullptr) {
        // Below the limit a null means that no buffer could be made, and waiting would not help.
        // forgotten_ is looked at after the wait, during which Forget() may have run.
        if (buffers_.size() < kMostBuffers || !await_() || forgotten_) return nullptr;
        free = FreeBuffer();
    }
    // Brought up to date only where this frame's drawing leaves it as it was.
    drawing_ = free->buffer.get();
    behind_.swap(free->stale);
    free->stale.clear();
    // Before the first commit there is nothing to copy from, and the buffer last committed is
    // itself up to date.
    if (latest_ == nullptr || latest_ == drawing_) behind_.clear();
    return drawing_;
}

void MirrorBuffers::Covered(const RECT& part) {
    if (behind_.empty() || Empty(part)) return;
    std::vector<Change> rest;
    // The cut comes before the CatchUp() below, which would otherwise put older pixels over
    // `part`.
    Subtract(behind_, part, rest);
    behind_.swap(rest);
    // Cut too fine, the rest is brought up to date now.
    if (behind_.size() > kMostRects) CatchUp();
}

void MirrorBuffers::CatchUp() {
    if (drawing_ != nullptr && latest_ != nullptr) {
        for (const Change& c : behind_) {
            const RECT& r = c.part;
            Count(display::CopyKind::BufferCatchUp, c.solid ? FillPixels(drawing_->View(), r, c.pixel)
                                                            : CopyPixels(latest_->View(), r, drawing_->View(), POINT{r.left, r.top}));
        }
    }
    behind_.clear();
}

bool MirrorBuffers::Upload(const PixelView& from, const RECT& part, POINT to) {
    ShmBuffer* buffer = Drawing();
    if (buffer == nullptr) return false;
    // Only what is left after clipping counts as covered and damaged; a part wholly outside adds
    // no damage, yet the upload succeeds.
    const RECT landed = CopyPixels(from, part, buffer->View(), to);
    Covered(landed);
    Count(display::CopyKind::BufferCopy, landed);
    Add(damage_, Change{landed});
    return true;
}

bool MirrorBuffers::UploadRows(const PixelView& from, int left, int right, const int32_t* rows, int count, POINT to) {
    ShmBuffer* buffer = Drawing();
    if (buffer == nullptr) return false;
    // What landed, as bands of consecutive rows: a row clipped away leaves a gap that nothing covered.
    RECT band{};
    const auto landed = [&] {
        if (Empty(band)) return;
        Covered(band);
        Count(display::CopyKind::BufferCopy, band);
        Add(damage_, Change{band});
    };
    for (int i = 0; i < count; ++i) {
        const RECT row = CopyPixels(from, RECT{left, rows[i], right, rows[i] + 1}, buffer->View(), POINT{to.x, to.y + i});
        // A row that lands right below the band with the same sides extends it: rows landing at
        // 10, 11 and 12 become one rectangle from 10 to 13 in damage_, not three.
        if (!Empty(band) && row.left == band.left && row.right == band.right && row.top == band.bottom) {
            band.bottom = row.bottom;
            continue;
        }
        landed();
        band = row;
    }
    // The last band is still open when the rows run out.
    landed();
    return true;
}

bool MirrorBuffers::CopyOut(const RECT& part, const PixelView& into, POINT to) {
    CatchUp();
    // A frame still being drawn is preferred to the last commit, so a read sees drawing that has
    // not been committed yet.
    const ShmBuffer* shown = drawing_ != nullptr ? drawing_ : latest_;
    if (forgotten_ || shown == nullptr) return false;
    CopyPixels(shown->View(), part, into, to);
    return true;
}

bool MirrorBuffers::ReadBack(const PixelView& into, const RECT& part) {
    return CopyOut(part, into, POINT{part.left, part.top});
}

bool MirrorBuffers::CopyFrom(SurfaceMirror& source, const RECT& to, POINT from) {
    const RECT part{from.x, from.y, from.x + to.right - to.left, from.y + to.bottom - to.top};
    if (auto* bitmap = dynamic_cast<BitmapCopy*>(&source)) return Upload(bitmap->View(), part, POINT{to.left, to.top});
    if (&source != this) return false;
    ShmBuffer* buffer = Drawing();
    if (buffer == nullptr) return false;
    // It reads the buffer.
    CatchUp();
    // No Covered() is needed here, as CatchUp() has just emptied behind_.
    const RECT landed = CopyPixels(buffer->View(), part, buffer->View(), POINT{to.left, to.top});
    Count(display::CopyKind::BufferCopy, landed);
    Add(damage_, Change{landed});
    return true;
}

bool MirrorBuffers::Fill(const RECT& part, uint32_t pixel) {
    ShmBuffer* buffer = Drawing();
    if (buffer == nullptr) return false;
    const RECT filled = FillPixels(buffer->View(), part, pixel);
    Covered(filled);
    Count(display::CopyKind::BufferFill, filled);
    Add(damage_, Change{filled, true, pixel});
    return true;
}

bool MirrorBuffers::DrawWhole() {
    if (Drawing() == nullptr) return false;
    CatchUp();
    // One rectangle replaces all noted for this frame so far. It is not solid, so the other
    // buffers will copy the whole surface.
    damage_.assign(1, Change{RECT{0, 0, width_, height_}});
    return true;
}

bool MirrorBuffers::TakeCommit(ShmBuffer*& buffer, std::vector<RECT>& damage) {
    // Drawing that was clipped away entirely leaves a drawing buffer but no damage; the buffer is
    // then kept for the next frame.
    if (drawing_ == nullptr || damage_.empty()) return false;
    // Has to run while latest_ is still the previous commit, the source of the missing parts;
    // below, latest_ becomes this very buffer.
    CatchUp();
    for (Held& held : buffers_) {
        // Its own stale list was emptied when drawing began, and it holds all of this frame.
        if (held.buffer.get() == drawing_) continue;
        for (const Change& c : damage_) Add(held.stale, c);
    }
    drawing_->Lent();
    buffer = latest_ = drawing_;
    drawing_ = nullptr;
    damage.clear();
    for (const Change& c : damage_) damage.push_back(c.part);
    damage_.clear();
    return true;
}

void MirrorBuffers::Forget() {
    forgotten_ = true;
    // Both point to buffers that buffers_ owns and that are destroyed below. With forgotten_ set,
    // Drawing() makes no new ones.
    drawing_ = latest_ = nullptr;
    damage_.clear();
    behind_.clear();
    buffers_.clear();
}

}  // namespace platform::wayland
