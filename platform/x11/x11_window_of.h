// The X connection and window under an SDL window, for the X11 work SDL leaves to us.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

namespace platform::sdl {

// False, with both left as they were, when `window` is null or SDL's driver is not X11.
bool X11WindowOf(SDL_Window* window, Display*& display, Window& drawable);

}  // namespace platform::sdl
