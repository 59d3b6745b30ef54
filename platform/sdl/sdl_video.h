// Starting SDL's video subsystem without a word on the terminal.
#pragma once

#include "platform/win32.h"

namespace platform::sdl {

// Starts SDL video once; false when there is no display to show windows on (no X or Wayland
// display named in the environment, or SDL cannot open it). Later calls return the first answer.
bool StartVideo();
// The first display's size, or 0 x 0 when there is none.
SIZE DisplaySize();

}  // namespace platform::sdl
