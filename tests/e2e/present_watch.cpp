// A second client that watches a window on the display: each vertical blank, as Present tells of
// it to anyone who asks, and each drawing that lands on the window, as the Damage extension
// reports it, in the order the server made them. For the end-to-end test of how the SDL back end
// paces its presents.
//   present_watch WINDOW    prints "ready", then one line per event until the window goes:
//                           "blank MSC UST" and "damage TIME_MS X Y WIDTH HEIGHT"
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xpresent.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The serials of this client's questions, apart from those of the program it watches.
constexpr uint32_t kFirstSerial = 0x57000000;

int NoteError(Display*, XErrorEvent* error) {
    std::fprintf(stderr, "present_watch: X error %d on request %d\n", error->error_code, error->request_code);
    std::exit(error->error_code == BadWindow ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: present_watch WINDOW\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "present_watch: no display\n");
        return 1;
    }
    XSetErrorHandler(NoteError);
    int present = 0, events = 0, errors = 0, damageEvents = 0, damageErrors = 0;
    if (!XPresentQueryExtension(display, &present, &events, &errors) ||
        !XDamageQueryExtension(display, &damageEvents, &damageErrors)) {
        std::fprintf(stderr, "present_watch: the server has no Present or no Damage\n");
        return 1;
    }
    int major = 1, minor = 1;
    XDamageQueryVersion(display, &major, &minor);
    XSelectInput(display, window, StructureNotifyMask);
    XPresentSelectInput(display, window, PresentCompleteNotifyMask);
    XDamageCreate(display, window, XDamageReportRawRectangles);
    uint32_t serial = kFirstSerial;
    // The next blank, then each one after it: every blank is told.
    XPresentNotifyMSC(display, window, serial, 0, 1, 0);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == DestroyNotify) return 0;
        if (event.type == damageEvents + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            std::printf("damage %lu %d %d %d %d\n", damage.timestamp, damage.area.x, damage.area.y, damage.area.width,
                        damage.area.height);
        } else if (event.type == GenericEvent && event.xcookie.extension == present &&
                   XGetEventData(display, &event.xcookie)) {
            if (event.xcookie.evtype == PresentCompleteNotify) {
                const auto* complete = static_cast<const XPresentCompleteNotifyEvent*>(event.xcookie.data);
                if (complete->kind == PresentCompleteKindNotifyMSC && complete->serial_number == serial) {
                    std::printf("blank %llu %llu\n", static_cast<unsigned long long>(complete->msc),
                                static_cast<unsigned long long>(complete->ust));
                    XPresentNotifyMSC(display, window, ++serial, complete->msc + 1, 0, 0);
                    XFlush(display);
                }
            }
            XFreeEventData(display, &event.xcookie);
        }
        std::fflush(stdout);
    }
}
