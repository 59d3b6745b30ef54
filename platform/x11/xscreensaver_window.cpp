#include "platform/x11/xscreensaver_window.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "platform/display/nothing_shows.h"
#include "platform/display/window_id_text.h"
#include "platform/x11/x11_errors.h"

namespace platform::x11 {

namespace {

bool allowed = false;
bool inHostWindow = false;
// The window given on the command line, which names it as the variable would; or the root window.
bool idGiven = false;
std::string givenId;
bool onRoot = false;
// Our own connection: the children are its windows, and go with it when the process ends.
Display* connection = nullptr;
Window host = 0;
SIZE hostSize{};
std::set<Window> children;
// The windows' connection hears of the host's changes.
bool hostWatched = false;

const char* Variable() {
    const char* value = std::getenv("XSCREENSAVER_WINDOW");
    return value != nullptr && *value != '\0' ? value : nullptr;
}

const char* NamedId() { return idGiven ? givenId.c_str() : Variable(); }

std::string DisplayName() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr ? display : "";
}

// The line for a window that is not there, or that cannot hold ours.
std::string NoWindow() { return XScreenSaverWindowSetting() + " names no window on X display " + DisplayName(); }

}  // namespace

void AllowXScreenSaverWindow() {
    allowed = true;
    inHostWindow = Variable() != nullptr;
}

void UseGivenWindow(const char* idText) {
    if (!allowed) return;
    idGiven = true;
    givenId = idText != nullptr ? idText : "";
    onRoot = false;
    inHostWindow = true;
}

void UseRootWindow() {
    if (!allowed || idGiven || Variable() != nullptr) return;
    onRoot = true;
    inHostWindow = true;
}

bool InXScreenSaverWindow() { return inHostWindow; }

std::string XScreenSaverWindowSetting() {
    if (idGiven) return "--window-id " + givenId;
    if (onRoot) return "--root";
    return std::string("XSCREENSAVER_WINDOW=") + Variable();
}

bool OpenXScreenSaverWindow(std::string& why) {
    uint32_t id = 0;
    if (!onRoot && !display::ParseWindowId(NamedId(), id)) {
        why = NoWindow();
        return false;
    }
    errno = 0;
    connection = XOpenDisplay(nullptr);
    if (connection == nullptr) {
        why = "cannot open X display " + DisplayName() + WhyXOpenFailed(errno);
        return false;
    }
    if (onRoot) id = static_cast<uint32_t>(DefaultRootWindow(connection));
    // A window that is not there is an error, which the quiet error handler drops.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection, id, &attributes) == 0) {
        XCloseDisplay(connection);
        connection = nullptr;
        why = NoWindow();
        return false;
    }
    host = id;
    hostSize = SIZE{attributes.width, attributes.height};
    return true;
}

SIZE XScreenSaverWindowSize() { return hostSize; }

bool ShowsOnRootWindow() { return onRoot && host != 0; }

Window MakeWindowInXScreenSaverWindow(const display::Placement& placement) {
    if (connection == nullptr) return 0;
    // The root window itself is adopted: the run draws on it as the desktop's background is drawn,
    // below every other window.
    if (onRoot) return host;
    const int screen = DefaultScreen(connection);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(connection, screen);
    attributes.border_pixel = 0;
    attributes.colormap = DefaultColormap(connection, screen);
    // The screen's default visual, whatever xscreensaver chose for its own window.
    const Window child = XCreateWindow(connection, host, placement.x, placement.y,
                                       static_cast<unsigned>(placement.width), static_cast<unsigned>(placement.height),
                                       0, DefaultDepth(connection, screen), InputOutput,
                                       DefaultVisual(connection, screen), CWBackPixel | CWBorderPixel | CWColormap,
                                       &attributes);
    XMapWindow(connection, child);
    // The windows' connection must find the window. It is not there if X refused it a parent of
    // that window's kind (InputOnly), or if xscreensaver's window has just gone: that ends the run
    // in silence, as its going does later.
    XWindowAttributes created{};
    if (XGetWindowAttributes(connection, child, &created) == 0) {
        XWindowAttributes hostNow{};
        if (XGetWindowAttributes(connection, host, &hostNow) != 0) display::SayWhyNothingShows(NoWindow());
        return 0;
    }
    return child;
}

void AdoptionRefused(Window window) {
    if (window != host) {
        XDestroyWindow(connection, window);
        XFlush(connection);
    }
    display::SayWhyNothingShows(NoWindow());
}

bool ListenOnAdopted(Display* adopter, Window window) {
    if (window == host) {
        // The root window hears only of its exposure and of the screen's new sizes.
        if (adopter != nullptr) {
            XSelectInput(adopter, host, ExposureMask | StructureNotifyMask);
            hostWatched = true;
            XFlush(adopter);
        }
        return true;
    }
    // The windows' library selects input on the windows it adopts: these hear only of their
    // exposure and their end. The host is watched for its size, on the same connection.
    if (adopter != nullptr) {
        XSelectInput(adopter, window, ExposureMask | StructureNotifyMask);
        if (!hostWatched) XSelectInput(adopter, host, StructureNotifyMask);
        hostWatched = true;
        // A host window destroyed before that connection listened sent it no word of the child's
        // end, and the run would go on drawing into nothing. A round trip after the selection finds
        // out, and the run ends as that word would have ended it.
        XWindowAttributes listened{};
        if (XGetWindowAttributes(adopter, window, &listened) == 0) return false;
    }
    children.insert(window);
    return true;
}

bool PlaceWindowInXScreenSaverWindow(Display* adopter, Window x, const display::Placement& placement) {
    // The root window is the screen: it keeps its place and size, whatever ours asks.
    if (x != 0 && onRoot && x == host) return true;
    if (x == 0 || children.count(x) == 0 || adopter == nullptr) return false;
    // On the windows' connection, so that what is drawn after it lands in the new size; the
    // windows' library takes the new size from the server's news of it.
    XMoveResizeWindow(adopter, x, placement.x, placement.y, static_cast<unsigned>(std::max(placement.width, 1)),
                      static_cast<unsigned>(std::max(placement.height, 1)));
    XFlush(adopter);
    return true;
}

bool TakeHostResize(const XEvent& event) {
    if (host == 0) return false;
    if (event.type != ConfigureNotify || event.xconfigure.window != host) return false;
    const SIZE size{event.xconfigure.width, event.xconfigure.height};
    if (size.cx == hostSize.cx && size.cy == hostSize.cy) return false;
    hostSize = size;
    return true;
}

void ReleaseRootWindow(Display* adopter, Window x) {
    if (x == 0 || !onRoot || x != host || adopter == nullptr) return;
    // The root window shows its own background again, after everything drawn on it.
    XClearWindow(adopter, x);
    // Done before the program ends, not just sent: the next client sees the background.
    XSync(adopter, False);
}

void DestroyChildWindow(Window x) {
    if (x == 0 || children.erase(x) == 0) return;
    XDestroyWindow(connection, x);
    XFlush(connection);
}

bool IsChildGone(const XEvent& event) {
    return event.type == DestroyNotify && children.count(event.xdestroywindow.window) != 0;
}

}  // namespace platform::x11
