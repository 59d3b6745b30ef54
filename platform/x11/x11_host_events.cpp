/*
 * Sends Xlib's held requests when a schedule keyed on request serials says so, and does this
 * before looking for events already queued.
 */
#include "platform/x11/x11_host_events.h"

#include <X11/Xlib.h>

#include "platform/display/flush_schedule.h"

namespace platform::x11 {

void FlushHost(Display* display) {
    static Display* flushedDisplay = nullptr;
    static display::FlushSchedule flushes;
    // Serials count within one connection, so another display starts a fresh schedule.
    if (display != flushedDisplay) {
        flushedDisplay = display;
        flushes = display::FlushSchedule{};
    }
    if (!flushes.Due(NextRequest(display))) return;
    XFlush(display);
    flushes.Flushed(NextRequest(display));
}

bool ReadyToWaitOnHost(Display* display) {
    if (display == nullptr) return false;
    FlushHost(display);
    // QueuedAlready neither reads nor writes the connection.
    return XEventsQueued(display, QueuedAlready) == 0;
}

}  // namespace platform::x11
