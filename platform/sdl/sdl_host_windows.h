// The host windows that stand for our top-level windows: created, kept in step with the window
// manager's records, shown with the window's surface, and given the keyboard focus as the
// platform would activate them.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/backend.h"
#include "platform/display/window_placement.h"
#include "platform/sdl/sdl_x11_bridge.h"
#include "platform/win32.h"

namespace platform::sdl {

class HostWindows {
public:
    HostWindows() = default;
    HostWindows(const HostWindows&) = delete;
    HostWindows& operator=(const HostWindows&) = delete;

    // False when the host cannot make the window.
    bool Create(HWND window, SIZE screen);
    void Update(HWND window, SIZE screen);
    void Destroy(HWND window);
    void DestroyAll();
    bool Empty() const { return hosts_.empty(); }
    // One of the host windows, for what is the same for all of them (their connection); null when none.
    SDL_Window* AnyWindow() const { return hosts_.empty() ? nullptr : hosts_.begin()->second.window.get(); }

    // Puts the part of the window's surface drawn since the last present on screen.
    void PresentDirty(HWND window);
    // Puts the whole surface on screen again: the host lost the window's pixels.
    void PresentAll(Uint32 hostId);
    // Tells each window's mirror whether the window shows a view, before a flush ends our drawing.
    void NoteViews();

    // The window a host window stands for; null for a host window that is not (or no longer) ours.
    HWND WindowOf(Uint32 hostId) const;
    // A point of a host window's client area in screen coordinates, where the window manager
    // placed the window (the host's own window manager may have put it elsewhere).
    bool ToScreen(Uint32 hostId, int x, int y, POINT& out) const;

    // The host reports that one of our windows has the keyboard, or that another program has it.
    void FocusArrived(Uint32 hostId);
    void FocusLeftProgram();
    bool ProgramActive() const { return programActive_; }

private:
    struct WindowDeleter {
        void operator()(SDL_Window* w) const { DestroyHostWindow(w); }
    };
    struct Host {
        std::unique_ptr<SDL_Window, WindowDeleter> window;
        display::Placement placement;
        std::string title;  // UTF-8
        bool shown = false;
        bool enabled = true;
        // The window held by the X server, which mirrors the window's surface while it is shown;
        // without it the surface is presented through SDL's window surface.
        std::shared_ptr<x11::X11Mirror> mirror;
    };

    void Apply(HWND window, Host& host, SIZE screen);
    // Lets the X server hold the window's current surface, and puts all of the surface on screen.
    void Mirror(HWND window, Host& host, const PixelView& pixels);
    // Ends the mirroring; with `keepPixels` the surface first takes back what only the window held.
    void StopMirroring(Host& host, bool keepPixels);
    // Puts `part` of the window's surface (`pixels`) on screen.
    void Show(HWND window, Host& host, const PixelView& pixels, RECT part);
    void Focus(HWND window);
    // After the focused window went away or can no longer take input: the topmost window that can.
    void FocusNext(HWND leaving);
    bool CanTakeFocus(HWND window) const;

    std::map<HWND, Host> hosts_;
    std::unordered_map<Uint32, HWND> byHostId_;
    HWND focused_ = nullptr;
    bool programActive_ = true;
};

}  // namespace platform::sdl
