#include "platform/x11/x11_host_events.h"

#include "platform/display/flush_schedule.h"
#include "platform/x11/x11_window_of.h"

namespace platform::sdl {

namespace {

Display* DisplayOf(SDL_Window* window) {
    Display* display = nullptr;
    Window drawable = 0;
    return X11WindowOf(window, display, drawable) ? display : nullptr;
}

}  // namespace

void FlushHost(Display* display) {
    static Display* flushedDisplay = nullptr;
    static display::FlushSchedule flushes;
    if (display != flushedDisplay) {
        flushedDisplay = display;
        flushes = display::FlushSchedule{};
    }
    if (!flushes.Due(NextRequest(display))) return;
    XFlush(display);
    flushes.Flushed(NextRequest(display));
}

int HostConnectionFile(SDL_Window* window) {
    Display* display = DisplayOf(window);
    return display == nullptr ? -1 : ConnectionNumber(display);
}

bool ReadyToWaitOnHost(SDL_Window* window) {
    Display* display = DisplayOf(window);
    if (display == nullptr) return false;
    FlushHost(display);
    // QueuedAlready neither reads nor writes the connection.
    return XEventsQueued(display, QueuedAlready) == 0;
}

}  // namespace platform::sdl
