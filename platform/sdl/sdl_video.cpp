#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/display/nothing_shows.h"
#include "platform/sdl/sdl_x11_bridge.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/xscreensaver_window.h"

namespace platform::sdl {

namespace {

void DiscardLogMessage(void*, int, SDL_LogPriority, const char*) {}

bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

std::string DisplaysTried() {
    std::string tried;
    if (Named("DISPLAY")) tried = std::string("X display ") + std::getenv("DISPLAY");
    if (Named("WAYLAND_DISPLAY")) {
        if (!tried.empty()) tried += " or ";
        tried += std::string("Wayland display ") + std::getenv("WAYLAND_DISPLAY");
    }
    return tried;
}

// The drivers of the displays the environment names. Any other would either print as it fails
// (Wayland's library, with no Wayland display) or "succeed" with no screen at all (offscreen).
const char* DisplayDrivers() {
    // xscreensaver's window is on the X display.
    if (x11::InXScreenSaverWindow()) return Named("DISPLAY") ? "x11" : nullptr;
    const bool x = Named("DISPLAY");
    const bool wayland = Named("WAYLAND_DISPLAY");
    if (x && wayland) return "x11,wayland";
    if (x) return "x11";
    if (wayland) return "wayland";
    return nullptr;
}

// SDL_Init for video with no compose file. On X, SDL opens an input method for text input, which
// this back end never uses (keys arrive as key events, see SDL_StopTextInput below), and opening
// it Xlib reads the locale's whole Compose file into some 400 kB of memory kept for the run.
// XCOMPOSEFILE is then as it was, for the programs the process starts; errno is SDL_Init's.
int InitVideoWithoutCompose() {
    const char* own = std::getenv("XCOMPOSEFILE");
    const std::optional<std::string> saved = own ? std::optional<std::string>(own) : std::nullopt;
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    errno = 0;
    const int result = SDL_Init(SDL_INIT_VIDEO);
    const int initErrno = errno;
    if (saved) {
        setenv("XCOMPOSEFILE", saved->c_str(), 1);
    } else {
        unsetenv("XCOMPOSEFILE");
    }
    errno = initErrno;
    return result;
}

bool OpenVideo() {
    const char* drivers = DisplayDrivers();
    if (drivers == nullptr) {
        display::SayWhyNothingShows(x11::InXScreenSaverWindow()
                               ? x11::XScreenSaverWindowSetting() + " names a window, but DISPLAY is not set"
                               : "no display to show on: neither DISPLAY nor WAYLAND_DISPLAY is set");
        return false;
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers, SDL_HINT_OVERRIDE);
    SDL_LogSetOutputFunction(DiscardLogMessage, nullptr);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Window surfaces go to the screen by plain copies: the accelerated framebuffer renders through
    // OpenGL, which on a display without a GPU starts a software renderer's threads that cost many
    // times the saver's own work, and its memory.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A saver's own dialog must not keep the host's screen saver from starting.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A click on an inactive window is delivered as well as activating it, as on the platform.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A saver's window asks the window manager for full screen itself: SDL, seeing that state, must
    // not take it for a window of its own fullscreen modes and minimise it when it loses the keyboard.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    x11::LeaveOnLostDisplay();
    if (InitVideoWithoutCompose() != 0) {
        const std::string why = Named("DISPLAY") ? x11::WhyXDisplayDoesNotOpen(errno) : "";
        display::SayWhyNothingShows("cannot open " + DisplaysTried() + why);
        return false;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        SDL_Quit();
        display::SayWhyNothingShows(DisplaysTried() + " has no screen");
        return false;
    }
    if (OnX11()) x11::IgnoreX11Errors();
    // Again, in case SDL put in its own.
    x11::LeaveOnLostDisplay();
    if (x11::InXScreenSaverWindow()) {
        std::string noWindow;
        if (!x11::OpenXScreenSaverWindow(noWindow)) {
            SDL_Quit();
            display::SayWhyNothingShows(noWindow);
            return false;
        }
        // X's news of that window and of ours inside it comes through SDL's queue.
        HearX11Events();
    }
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
    if (!StartVideo()) return SIZE{0, 0};
    if (x11::InXScreenSaverWindow()) return x11::XScreenSaverWindowSize();
    if (SDL_GetDisplayBounds(0, &bounds) != 0) return SIZE{0, 0};
    return SIZE{bounds.w, bounds.h};
}

}  // namespace platform::sdl
