// How often the monitor under a window refreshes, as the X server's RandR extension reports its mode.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// Refreshes a second of the CRTC that shows the window's centre, else of the first lit one; 0
// when the server does not say (another driver, no RandR, a mode without timings).
double RefreshRateOf(SDL_Window* window);

}  // namespace platform::sdl
