#include "platform/x11/x11_host_events.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform::sdl {

namespace {

Display* DisplayOf(SDL_Window* window) {
    if (window == nullptr) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

}  // namespace

int HostConnectionFile(SDL_Window* window) {
    Display* display = DisplayOf(window);
    return display == nullptr ? -1 : ConnectionNumber(display);
}

bool ReadyToWaitOnHost(SDL_Window* window) {
    Display* display = DisplayOf(window);
    if (display == nullptr) return false;
    XFlush(display);
    // QueuedAlready neither reads nor writes the connection.
    return XEventsQueued(display, QueuedAlready) == 0;
}

}  // namespace platform::sdl
