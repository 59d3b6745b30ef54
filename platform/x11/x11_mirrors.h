// Surfaces held by the X server that SDL's windows are on: a pixmap for a bitmap, the window
// itself for a window. Copies between them, and solid fills, are then made by the server, and the
// client uploads only what it drew. Used only where the server's pixels are our own XRGB words:
// a TrueColor visual of depth 24 in 32-bit pixels of this machine's byte order. Elsewhere (another
// SDL driver, another visual) windows keep to SDL's own window surface.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/backend.h"

namespace platform::sdl {

struct X11Connection;

class X11Mirror final : public SurfaceMirror {
public:
    X11Mirror(std::shared_ptr<X11Connection> connection, unsigned long drawable, bool ownsPixmap);
    ~X11Mirror() override;
    X11Mirror(const X11Mirror&) = delete;
    X11Mirror& operator=(const X11Mirror&) = delete;

    bool Upload(const gdi::Surface& from, const RECT& part, POINT to) override;
    bool ReadBack(gdi::Surface& into, const RECT& part) override;
    bool CopyFrom(SurfaceMirror& source, const RECT& to, POINT from) override;
    bool Fill(const RECT& part, uint32_t pixel) override;

    // The window is going away: nothing more is sent to it.
    void Forget() { drawable_ = 0; }

private:
    bool Usable() const;

    std::shared_ptr<X11Connection> connection_;
    unsigned long drawable_ = 0;
    bool ownsPixmap_ = false;
};

// The mirror of an SDL window, or null when the window cannot hold our pixels as they are.
std::shared_ptr<X11Mirror> MirrorWindow(SDL_Window* window);
// A pixmap on the display of the windows mirrored so far; null before the first one, or when
// the server refuses it (too large, out of memory).
std::shared_ptr<SurfaceMirror> MirrorPixmap(int width, int height);
// On SDL's X11 driver, large surfaces made from now on live in memory that the server reads in place.
void SharePixelsWithX11();
// Sends what was asked of the server so far.
void FlushMirrors();
// At the process's end: mirrors that outlive the back end send nothing more.
void CloseMirrors();

}  // namespace platform::sdl
