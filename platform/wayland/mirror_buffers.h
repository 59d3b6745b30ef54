// What one surface shows, kept in up to three shared-memory buffers, as the mirror of the window
// it shows (a SurfaceMirror) or black. Drawing goes into a buffer that the compositor does not
// hold, brought up to date where the commits since its own last one changed it and this frame's
// drawing does not cover it; each commit damages only the rectangles drawn for it. A saver's
// frame then costs the copies of what moved, not of the screen, and the compositor repaints only
// that.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/wayland/shm_buffer.h"

namespace platform::wayland {

class MirrorBuffers final : public SurfaceMirror, public std::enable_shared_from_this<MirrorBuffers> {
public:
    using MakeBuffer = std::function<std::unique_ptr<ShmBuffer>(int width, int height)>;
    // Waits for the compositor's events, which may give a buffer back; false: wait no more.
    using AwaitRelease = std::function<bool()>;
    MirrorBuffers(int width, int height, MakeBuffer make, AwaitRelease await);

    bool Upload(const PixelView& from, const RECT& part, POINT to) override;
    // Each row copied straight from the client's, as often as it shows.
    bool UploadRows(const PixelView& from, int left, int right, const int32_t* rows, int count, POINT to) override;
    bool ReadBack(const PixelView& into, const RECT& part) override;
    // Within this surface, or from a bitmap's copy.
    bool CopyFrom(SurfaceMirror& source, const RECT& to, POINT from) override;
    bool Fill(const RECT& part, uint32_t pixel) override;
    // The compositor shows a commit at its own refresh.
    bool Paced() const override { return true; }

    // `part` of what the surface shows into `into`, its corner at `to`; false when it shows nothing.
    bool CopyOut(const RECT& part, const PixelView& into, POINT to);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // All of the surface is to be shown at the next commit (its first, or a cover left black).
    bool DrawWhole();
    bool HasDrawing() const { return !damage_.empty(); }
    // The buffer to commit, now lent to the compositor, and the rectangles drawn in it since the
    // last commit; false when nothing was drawn.
    bool TakeCommit(ShmBuffer*& buffer, std::vector<RECT>& damage);
    // The surface has gone: its buffers are destroyed, and all drawing fails from now on.
    void Forget();
    size_t BufferCount() const { return buffers_.size(); }

    // A part of the surface that drawing changed, and the pixel where a fill left all of it one:
    // a buffer behind there is brought up to date by a fill, which reads nothing, where a copy
    // from the buffer last shown reads that buffer too. The parts are brought up to date in the
    // order they changed, so that what stays of each pixel is its last change.
    struct Change {
        RECT part;
        bool solid = false;
        uint32_t pixel = 0;
    };

private:
    struct Held {
        std::unique_ptr<ShmBuffer> buffer;
        std::vector<Change> stale;  // changed by the commits since this buffer's own last one
    };

    // The buffer to draw in; null when none can be had.
    ShmBuffer* Drawing();
    Held* FreeBuffer();
    // `part` of the drawing buffer was drawn over: it needs nothing brought up to date.
    void Covered(const RECT& part);
    // Brings the rest of the drawing buffer up to date, before it is read or lent.
    void CatchUp();

    int width_;
    int height_;
    MakeBuffer make_;
    AwaitRelease await_;
    std::vector<Held> buffers_;
    ShmBuffer* drawing_ = nullptr;  // not lent since drawing in it began
    ShmBuffer* latest_ = nullptr;   // the one last committed
    std::vector<Change> behind_;    // where the drawing buffer is older than the latest and not drawn over
    std::vector<Change> damage_;
    bool forgotten_ = false;
};

}  // namespace platform::wayland
