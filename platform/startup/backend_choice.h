// Which display system a native program shows on, from what its environment names. No display
// logic: plain values in, a choice out.
#pragma once

namespace platform::startup {

enum class DisplaySystem { X11, Wayland };

struct DisplayEnvironment {
    const char* forced = nullptr;  // KOPARU_BACKEND: "x11" or "wayland"; anything else is no choice
    bool xNamed = false;           // DISPLAY is set
    bool waylandNamed = false;     // WAYLAND_DISPLAY is set: a Wayland session
    bool waylandSocket = false;    // the compositor's default socket is there (wayland-0)
    bool waylandBuilt = false;     // this build has the Wayland back end
    bool xHostWindow = false;      // xscreensaver's window, -root or -window-id: an X window to draw in
    bool saveRun = false;          // save mode, rather than the dialog
};

DisplaySystem ChooseDisplaySystem(const DisplayEnvironment& environment);

}  // namespace platform::startup
