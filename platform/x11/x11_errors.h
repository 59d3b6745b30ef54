// X protocol errors on the display connection, kept quiet; why a connection could not be made;
// and the loss of a connection, which ends the program.
#pragma once

#include <string>

namespace platform::x11 {

// Xlib's default handler prints a report and ends the process, and its reports are asynchronous:
// a request about a window that another connection has just destroyed (SDL wakes its event wait
// through a second one) may fail long after. Our windows' lives are ours to track, so such errors
// are dropped.
void IgnoreX11Errors();

// After XOpenDisplay failed with `error` (errno): ": " and the system's reason in its own words,
// when the cause lies in this process or system (out of descriptors or memory, no permission)
// rather than in no server listening there; empty otherwise.
std::string WhyXOpenFailed(int error);
// The same for the display of the environment, after the windows' library could not start on it
// with errno at `errorAfterStart`: it does not keep the reason, so the display is tried once more.
std::string WhyXDisplayDoesNotOpen(int errorAfterStart);

// The exit code of a run whose X connection is lost; 1 until set.
void SetExitCodeOnLostDisplay(int code);
// From now on the loss of any X connection of the process (the server ended, or the connection
// dropped), wherever Xlib sees it, ends the process at once with one line on standard error and
// that exit code. Nothing else runs: every exit-time routine would go back to the dead
// connection, and Xlib's waits on it do not end. Harmless to call again, after another library
// put in a handler of its own.
void LeaveOnLostDisplay();

}  // namespace platform::x11
