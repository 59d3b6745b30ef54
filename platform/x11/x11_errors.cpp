#include "platform/x11/x11_errors.h"

#include <X11/Xlib.h>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/display/nothing_shows.h"

namespace platform::x11 {

namespace {

int DropError(Display*, XErrorEvent*) { return 0; }

std::atomic<int> exitCodeOnLoss{1};
std::atomic<bool> leaving{false};

[[noreturn]] int Leave(Display* display) {
    // Any thread that meets the dead connection too waits here for the first to end the process.
    if (!leaving.exchange(true)) {
        // Another thread may hold the allocator's lock: the line is made on the stack.
        const char* name = display != nullptr ? DisplayString(display) : nullptr;
        char line[256];
        std::snprintf(line, sizeof line, "lost the connection to X display %s", name != nullptr ? name : "");
        display::SayWhyNothingShows(line);
        // The system call itself: a sanitizer's _exit would first search the heap for leaks, slowly,
        // and everything is left behind here on purpose.
        syscall(SYS_exit_group, exitCodeOnLoss.load());
        _exit(exitCodeOnLoss.load());
    }
    for (;;) pause();
}

}  // namespace

// A library that loads Xlib itself by its name (SDL does) finds this same one, which the program
// links: the handler is the process's.
void IgnoreX11Errors() { XSetErrorHandler(DropError); }

std::string WhyXOpenFailed(int error) {
    // Only these say something true about the process or the system. Others are left behind by
    // what Xlib does on the way (its reads leave EAGAIN), or mean no server listens there, which
    // the display's name says.
    if (error != EMFILE && error != ENFILE && error != ENOMEM && error != ENOBUFS && error != EACCES) return "";
    std::string reason = std::strerror(error);
    if (reason.size() > 1 && std::isupper(static_cast<unsigned char>(reason[0])) &&
        std::islower(static_cast<unsigned char>(reason[1]))) {
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    }
    return ": " + reason;
}

std::string WhyXDisplayDoesNotOpen(int errorAfterStart) {
    // SDL opens two connections; the second may be the one that failed.
    Display* first = nullptr;
    int error = 0;
    for (int attempt = 0; attempt < 2 && error == 0; ++attempt) {
        errno = 0;
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) error = errno != 0 ? errno : -1;
        if (attempt == 0) first = display;
        else if (display != nullptr) XCloseDisplay(display);
    }
    if (first != nullptr) XCloseDisplay(first);
    return WhyXOpenFailed(error != 0 ? error : errorAfterStart);
}

void SetExitCodeOnLostDisplay(int code) { exitCodeOnLoss.store(code); }

void LeaveOnLostDisplay() {
    // A write to a connection that the server has closed raises SIGPIPE, whose default action
    // would end the process with no word before Xlib could see the error.
    signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(Leave);
}

}  // namespace platform::x11
