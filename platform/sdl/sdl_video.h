// Starting SDL's video subsystem, with no word on the terminal but one line when there is no display
// (nothing_shows.h).
#pragma once

#include "platform/win32.h"

namespace platform::sdl {

// Starts SDL video once; false when there is no display to show windows on (no X or Wayland
// display named in the environment, or SDL cannot open it), which it says in one line on standard
// error. Later calls return the first answer.
bool StartVideo();
// The first display's size (xscreensaver's window's, when the run shows in it), or 0 x 0 when
// there is none.
SIZE DisplaySize();

}  // namespace platform::sdl
