// How often the monitor under a window refreshes, as the X server's RandR extension reports its mode.
#pragma once

#include "platform/x11/x11_types.h"

namespace platform::x11 {

// Refreshes a second of the CRTC that shows the window's centre, else of the first lit one; 0
// when the server does not say (no RandR, a mode without timings).
double RefreshRateOf(Display* display, Window window);

}  // namespace platform::x11
