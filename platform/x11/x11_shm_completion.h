// The X server's reports that it has read the pixels of a shared-memory put (ShmCompletion), which
// it sends for each put asked with send_event. They are taken as they come off the connection, so
// that SDL's event pump never sees them.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

// From now on the display's reports are noted. Call once, after the MIT-SHM extension's first use.
void NoteShmCompletions(Display* display);
// The serial up to which every put has been read, as far as the client knows.
unsigned long ShmReadThrough();
// The server has done every request up to `serial` (a round trip's reply came after it).
void ShmReadThroughAtLeast(unsigned long serial);

}  // namespace platform::x11
