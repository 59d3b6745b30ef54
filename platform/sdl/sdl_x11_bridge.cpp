/*
 * Unwraps SDL windows and messages to the X objects beneath them and hands those to the x11
 * functions. X11WindowOf and X11EventOf do the unwrapping for the others, and answer false or null
 * when the driver is not X11, which becomes -1, 0, false or null further out. X events arrive in
 * SDL's queue only after HearX11Events has switched them on.
 */
#include "platform/sdl/sdl_x11_bridge.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdint>

#include "platform/x11/x11_host_events.h"
#include "platform/x11/x11_refresh.h"
#include "platform/x11/x11_vblank_watch.h"
#include "platform/x11/x11_window_state.h"
#include "platform/x11/xscreensaver_window.h"

namespace platform::sdl {

namespace {

Display* DisplayOf(SDL_Window* window) {
    Display* display = nullptr;
    Window drawable = 0;
    return X11WindowOf(window, display, drawable) ? display : nullptr;
}

}  // namespace

bool OnX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, "x11") == 0;
}

bool X11WindowOf(SDL_Window* window, Display*& display, Window& drawable) {
    if (window == nullptr) return false;
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads the version to learn which layout of the struct the caller was
    // built with, so it has to be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    drawable = info.info.x11.window;
    return true;
}

void HearX11Events() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

// The event is not copied: the pointer leads into the message, so it is good only while SDL keeps
// that message.
const XEvent* X11EventOf(const SDL_SysWMmsg* message) {
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return nullptr;
    return &message->msg.x11.event;
}

int HostConnectionFile(SDL_Window* window) {
    Display* display = DisplayOf(window);
    return display == nullptr ? -1 : ConnectionNumber(display);
}

bool ReadyToWaitOnHost(SDL_Window* window) { return x11::ReadyToWaitOnHost(DisplayOf(window)); }

double RefreshRateOf(SDL_Window* window) {
    Display* display = nullptr;
    Window drawable = 0;
    return X11WindowOf(window, display, drawable) ? x11::RefreshRateOf(display, drawable) : 0;
}

bool WatchVblanksOf(SDL_Window* window) {
    Display* display = nullptr;
    Window drawable = 0;
    return X11WindowOf(window, display, drawable) && x11::WatchVblanksOf(display, drawable);
}

void AskFullScreenAbove(SDL_Window* window, bool shown) {
    Display* display = nullptr;
    Window drawable = 0;
    if (X11WindowOf(window, display, drawable)) x11::AskFullScreenAbove(display, drawable, shown);
}

std::shared_ptr<x11::X11Mirror> MirrorWindow(SDL_Window* window) {
    Display* display = nullptr;
    Window drawable = 0;
    if (!X11WindowOf(window, display, drawable)) return nullptr;
    std::shared_ptr<x11::X11Mirror> mirror = x11::MirrorWindow(display, drawable);
    // The events are switched on only for a mirror that watches foreign drawing; without them its
    // damage would not reach ForeignlyDrawnMirror through the queue.
    if (mirror && mirror->WatchesForeignDrawing()) HearX11Events();
    return mirror;
}

x11::X11Mirror* ForeignlyDrawnMirror(const SDL_SysWMmsg* message) {
    const XEvent* event = X11EventOf(message);
    return event != nullptr ? x11::ForeignlyDrawnMirror(*event) : nullptr;
}

void SharePixelsWithX11() {
    if (OnX11()) x11::SharePixelsWithX11();
}

SDL_Window* CreateWindowInXScreenSaverWindow(const display::Placement& placement) {
    const Window made = x11::MakeWindowInXScreenSaverWindow(placement);
    if (made == 0) return nullptr;
    // SDL takes a foreign window as a pointer, so the X id is widened to pointer size first.
    SDL_Window* adopted = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<uintptr_t>(made)));
    if (adopted == nullptr) {
        x11::AdoptionRefused(made);
        return nullptr;
    }
    // Comes after the adoption because the display is read from the SDL window. On failure the
    // caller gets null, not a window that is only half set up.
    if (!x11::ListenOnAdopted(DisplayOf(adopted), made)) {
        SDL_DestroyWindow(adopted);
        return nullptr;
    }
    return adopted;
}

bool PlaceWindowInXScreenSaverWindow(SDL_Window* window, const display::Placement& placement) {
    Display* display = nullptr;
    Window drawable = 0;
    X11WindowOf(window, display, drawable);
    return x11::PlaceWindowInXScreenSaverWindow(display, drawable, placement);
}

void DestroyHostWindow(SDL_Window* window) {
    Display* display = nullptr;
    Window drawable = 0;
    // Display and drawable are read while the SDL window still exists, as ReleaseRootWindow takes
    // both and DestroyChildWindow runs after SDL has let go. SDL does not destroy a window it
    // merely adopted, so the X child needs that last call.
    X11WindowOf(window, display, drawable);
    x11::ReleaseRootWindow(display, drawable);
    SDL_DestroyWindow(window);
    x11::DestroyChildWindow(drawable);
}

bool TakeHostResize(const SDL_SysWMmsg* message) {
    const XEvent* event = X11EventOf(message);
    return event != nullptr && x11::TakeHostResize(*event);
}

bool IsChildGone(const SDL_SysWMmsg* message) {
    const XEvent* event = X11EventOf(message);
    return event != nullptr && x11::IsChildGone(*event);
}

}  // namespace platform::sdl
