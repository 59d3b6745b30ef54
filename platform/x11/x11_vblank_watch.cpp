#include "platform/x11/x11_vblank_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xpresent.h>
#include <X11/extensions/Xrandr.h>

#include <fcntl.h>

namespace platform::x11 {

namespace {

struct Watch {
    Display* display = nullptr;
    bool opened = false;  // tried once; a display that refused is not asked again
    int presentOpcode = -1;  // -1: no Present
    int randrEvents = -1;    // -1: no RandR
    Window window = 0;
    XID selection = 0;
    // Every client that watches the window hears every notice asked of it: ours are told apart
    // by their serial, counted from a number other clients are unlikely to use.
    uint32_t serial = 0x4B500000;
    // Whether Xlib may hold events read from the connection since the queue was last emptied:
    // only a request can have read them. Looking costs a read of the connection.
    bool unsure = true;
};

Watch watch;

bool Open(Display* host) {
    if (watch.opened) return watch.display != nullptr;
    watch.opened = true;
    // Xlib's error and loss handlers are the process's: this connection ends the run with its
    // display as SDL's do, and its errors are dropped as theirs are.
    watch.display = XOpenDisplay(DisplayString(host));
    if (watch.display == nullptr) return false;
    fcntl(ConnectionNumber(watch.display), F_SETFD, FD_CLOEXEC);
    int opcode = 0, events = 0, errors = 0, major = 1, minor = 0;
    if (XPresentQueryExtension(watch.display, &opcode, &events, &errors) &&
        XPresentQueryVersion(watch.display, &major, &minor) != 0) {
        watch.presentOpcode = opcode;
    }
    major = 1;
    minor = 2;
    if (XRRQueryExtension(watch.display, &events, &errors) && XRRQueryVersion(watch.display, &major, &minor) &&
        (major > 1 || minor >= 2)) {
        watch.randrEvents = events;
        XRRSelectInput(watch.display, DefaultRootWindow(watch.display),
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    }
    XFlush(watch.display);
    return true;
}

}  // namespace

bool WatchVblanksOf(Display* host, Window drawable) {
    if (host == nullptr || drawable == 0 || !Open(host) || watch.presentOpcode < 0) return false;
    if (drawable == watch.window) return true;
    // A window that has gone took its selection with it; the error of freeing it is dropped.
    if (watch.selection != 0) XPresentFreeInput(watch.display, watch.window, watch.selection);
    watch.window = drawable;
    watch.selection = XPresentSelectInput(watch.display, drawable, PresentCompleteNotifyMask);
    watch.unsure = true;
    return true;
}

void AskForVblank(uint64_t msc) {
    if (watch.display == nullptr || watch.window == 0) return;
    // Blank `msc`, or with none named the next one: divisor 1, remainder 0.
    XPresentNotifyMSC(watch.display, watch.window, ++watch.serial, msc, msc == 0 ? 1 : 0, 0);
    // Sent now, while the blank lies ahead: one gone by would be answered at once.
    XFlush(watch.display);
    watch.unsure = true;
}

int VblankWatchFile() { return watch.display != nullptr ? ConnectionNumber(watch.display) : -1; }

bool ReadyToWaitForVblanks() {
    if (watch.display == nullptr || !watch.unsure) return true;
    watch.unsure = false;
    XFlush(watch.display);
    return XEventsQueued(watch.display, QueuedAlready) == 0;
}

bool TakeVblankNotices(uint64_t nowUs, std::vector<display::VblankNotice>& notices) {
    bool modesChanged = false;
    if (watch.display == nullptr) return false;
    // Reads until nothing more has come: Xlib holds nothing back for the next wait.
    while (XEventsQueued(watch.display, QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(watch.display, &event);
        if (watch.randrEvents >= 0 && (event.type == watch.randrEvents + RRScreenChangeNotify ||
                                       event.type == watch.randrEvents + RRNotify)) {
            modesChanged = true;
            continue;
        }
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != watch.presentOpcode ||
            !XGetEventData(watch.display, &cookie)) {
            continue;
        }
        if (cookie.evtype == PresentCompleteNotify) {
            const auto* complete = static_cast<const XPresentCompleteNotifyEvent*>(cookie.data);
            if (complete->kind == PresentCompleteKindNotifyMSC && complete->window == watch.window &&
                complete->serial_number == watch.serial) {
                notices.push_back(display::VblankNotice{complete->ust, complete->msc, nowUs});
            }
        }
        XFreeEventData(watch.display, &cookie);
    }
    return modesChanged;
}

void StopWatchingVblanks() {
    if (watch.display != nullptr) XCloseDisplay(watch.display);
    watch = Watch{};
    watch.opened = true;
}

}  // namespace platform::x11
