#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/sdl/x11_errors.h"

namespace platform::sdl {

namespace {

void DiscardLogMessage(void*, int, SDL_LogPriority, const char*) {}

bool HasDisplayInEnvironment() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool OpenVideo() {
    // Without a display SDL would try other drivers (and their libraries print); don't start.
    if (!HasDisplayInEnvironment()) return false;
    SDL_LogSetOutputFunction(DiscardLogMessage, nullptr);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A saver's own dialog must not keep the host's screen saver from starting.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A click on an inactive window is delivered as well as activating it, as on the platform.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    if (SDL_GetNumVideoDisplays() < 1) {
        SDL_Quit();
        return false;
    }
    IgnoreX11Errors();
    // Keys arrive as key events only: WM_CHAR comes from TranslateMessage, not from an input method.
    SDL_StopTextInput();
    return true;
}

}  // namespace

bool StartVideo() {
    static const bool started = OpenVideo();
    return started;
}

SIZE DisplaySize() {
    SDL_Rect bounds{};
    if (!StartVideo() || SDL_GetDisplayBounds(0, &bounds) != 0) return SIZE{0, 0};
    return SIZE{bounds.w, bounds.h};
}

}  // namespace platform::sdl
