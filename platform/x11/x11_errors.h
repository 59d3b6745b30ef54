// X protocol errors on the display connection, kept quiet.
#pragma once

namespace platform::sdl {

// Xlib's default handler prints a report and ends the process, and its reports are asynchronous:
// a request about a window that a second connection of SDL's has just destroyed (SDL wakes its
// event wait through one) may fail long after. Our windows' lives are ours to track, so such
// errors are dropped. Does nothing unless SDL runs on X.
void IgnoreX11Errors();

}  // namespace platform::sdl
