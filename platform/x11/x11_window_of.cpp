/*
 * Unwraps an SDL window into its X11 connection and window; `info` must carry the version before
 * SDL will fill it in.
 */
#include "platform/x11/x11_window_of.h"

#include <SDL_syswm.h>

namespace platform::sdl {

bool X11WindowOf(SDL_Window* window, Display*& display, Window& drawable) {
    if (window == nullptr) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    drawable = info.info.x11.window;
    return true;
}

}  // namespace platform::sdl
