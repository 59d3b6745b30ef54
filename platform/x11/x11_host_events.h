// The X connection SDL reads its events from, so that the back end can wait on it together with
// its own wake-ups and let SDL read it only when something came.
#pragma once

#include <SDL.h>

typedef struct _XDisplay Display;  // Xlib's, without its macros

namespace platform::sdl {

// Sends the requests Xlib holds and takes in what has come, unless no request was made since the
// last time (flush_schedule.h).
void FlushHost(Display* display);
// The file of the connection that `window` is on, or -1 when SDL's driver is not X11.
int HostConnectionFile(SDL_Window* window);
// Sends the requests Xlib still holds, which what is waited for may depend on; false when events
// are already read from the connection and waiting in Xlib, where a wait on the file would not see them.
bool ReadyToWaitOnHost(SDL_Window* window);

}  // namespace platform::sdl
