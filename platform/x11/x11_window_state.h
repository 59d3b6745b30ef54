// A saver's window asks the window manager for full screen and the top of the stack (EWMH's
// _NET_WM_STATE), so that under a compositor's X server (XWayland) it covers a fullscreen window
// of the compositor's own and gets the keys. Without a window manager nothing reads it.
#pragma once

#include "platform/x11/x11_types.h"

namespace platform::x11 {

// Before the window is first mapped the state is a property that the window manager reads as it
// maps it; once mapped, a request to the window manager, which also covers one that read the
// property too late.
void AskFullScreenAbove(Display* display, Window window, bool mapped);

}  // namespace platform::x11
