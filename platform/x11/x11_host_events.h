// The X connection the windows' events come on, so that the back end can wait on it together with
// its own wake-ups and read it only when something came.
#pragma once

#include "platform/x11/x11_types.h"

namespace platform::x11 {

// Sends the requests Xlib holds and takes in what has come, unless no request was made since the
// last time (flush_schedule.h).
void FlushHost(Display* display);
// Sends the requests Xlib still holds, which what is waited for may depend on; false when events
// are already read from the connection and waiting in Xlib, where a wait on the file would not see them.
bool ReadyToWaitOnHost(Display* display);

}  // namespace platform::x11
