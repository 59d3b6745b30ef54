/*
 * Asks for the fullscreen and above states together, by writing the window's property while it is
 * unmapped and by sending a message to the root window once it is mapped.
 */
#include "platform/x11/x11_window_state.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform::x11 {

void AskFullScreenAbove(Display* display, Window window, bool mapped) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom states[] = {XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
                     XInternAtom(display, "_NET_WM_STATE_ABOVE", False)};
    if (!mapped) {
        // Replacing drops any states the property held before.
        XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(states),
                        2);
        return;
    }
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = state;
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1;  // add
    // One message carries two states, so both are added in a single request.
    request.xclient.data.l[1] = static_cast<long>(states[0]);
    request.xclient.data.l[2] = static_cast<long>(states[1]);
    request.xclient.data.l[3] = 1;  // from an application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
}

}  // namespace platform::x11
