#include "platform/x11/x11_host_events.h"

#include "platform/x11/x11_window_of.h"

namespace platform::sdl {

namespace {

Display* DisplayOf(SDL_Window* window) {
    Display* display = nullptr;
    Window drawable = 0;
    return X11WindowOf(window, display, drawable) ? display : nullptr;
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
