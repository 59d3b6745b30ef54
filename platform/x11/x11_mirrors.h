// Surfaces held by the X server that our windows are on: a pixmap for a bitmap, the window itself
// for a window. Copies between them, and solid fills, are then made by the server, and the client
// uploads only what it drew. Used only where the server's pixels are our own XRGB words: a
// TrueColor visual of depth 24 in 32-bit pixels of this machine's byte order. Elsewhere (another
// display system, another visual) windows keep to the back end's own way of showing pixels.
#pragma once

#include <deque>
#include <memory>

#include "platform/backend.h"
#include "platform/display/damage_watch.h"
#include "platform/x11/x11_types.h"

namespace platform::x11 {

struct X11Connection;

class X11Mirror final : public SurfaceMirror {
public:
    X11Mirror(std::shared_ptr<X11Connection> connection, unsigned long drawable, bool ownsPixmap);
    ~X11Mirror() override;
    X11Mirror(const X11Mirror&) = delete;
    X11Mirror& operator=(const X11Mirror&) = delete;

    bool Upload(const PixelView& from, const RECT& part, POINT to) override;
    bool ReadBack(const PixelView& into, const RECT& part) override;
    bool CopyFrom(SurfaceMirror& source, const RECT& to, POINT from) override;
    bool Fill(const RECT& part, uint32_t pixel) override;
    // From shared memory only: one put for each distance between a row and the row it shows,
    // clipped to the rows at that distance.
    bool UploadRows(const PixelView& from, int left, int right, const int32_t* rows, int count, POINT to) override;
    // A window shows what it is sent at the display's refresh; a pixmap is only read by copies.
    bool Paced() const override { return !ownsPixmap_; }

    // The window is going away: nothing more is sent to it.
    void Forget();

    // Follows what others draw on the window (another client, the server's own painting), told
    // apart from our own drawing by the requests that caused it. False where the server cannot.
    bool WatchForeignDrawing();
    bool WatchesForeignDrawing() const { return damage_ != 0; }
    // A report of drawing on the window: true when it was not ours.
    bool ForeignDrawing(unsigned long serial) const;
    // Our drawing so far is done: what is drawn on the window from now on, until our next request
    // that draws, is someone else's. Looked for only while the window shows a view (damage_watch.h).
    void EndOwnDrawing();
    // Whether the window shows a view that later copies build on, which others' drawing would spoil.
    void ShowsView(bool shows) { showsView_ = shows; }
    unsigned long Drawable() const { return drawable_; }

private:
    bool Usable() const;
    // Before each request that draws on the window.
    void Drawing();

    // Serials of our requests: the first that drew, and the one that cleared the damage after it.
    struct OwnDrawing {
        unsigned long first, cleared;
    };
    std::shared_ptr<X11Connection> connection_;
    unsigned long drawable_ = 0;
    bool ownsPixmap_ = false;
    unsigned long damage_ = 0;
    bool drawing_ = false;
    unsigned long drawingSince_ = 0;
    std::deque<OwnDrawing> ownDrawing_;
    display::DamageWatch damageWatch_;
    bool showsView_ = true;
};

// The mirror of a window on `display`, the connection that made it, or null when the window cannot
// hold our pixels as they are. Its damage is reported on that connection (ForeignlyDrawnMirror).
std::shared_ptr<X11Mirror> MirrorWindow(Display* display, Window window);
// A pixmap on the display of the windows mirrored so far; null before the first one, or when
// the server refuses it (too large, out of memory).
std::shared_ptr<SurfaceMirror> MirrorPixmap(int width, int height);
// Large surfaces made from now on live in memory that the server reads in place.
void SharePixelsWithX11();
// Sends what was asked of the server so far; true when that drew on a window (a present).
bool FlushMirrors();
// The window mirror that an X event on the windows' connection reports someone else drew on, or null.
X11Mirror* ForeignlyDrawnMirror(const XEvent& event);
// At the process's end: mirrors that outlive the back end send nothing more.
void CloseMirrors();

}  // namespace platform::x11
