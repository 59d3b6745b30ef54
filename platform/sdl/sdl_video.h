// Starting SDL's video subsystem, with no word on the terminal but one line when there is no display.
#pragma once

#include <string>

#include "platform/win32.h"

namespace platform::sdl {

// The name that starts the line on standard error when there is no display: argv[0]'s file name.
void NameProgram(const char* argv0);
// The one line a native program says on standard error: why nothing shows (the display cannot be
// opened, or was lost), naming the display; the program's name comes first.
void SayWhyNothingShows(const std::string& why);
// The same, allocating nothing: for a process that may be in any state.
void SayWhyNothingShows(const char* why);
// Starts SDL video once; false when there is no display to show windows on (no X or Wayland
// display named in the environment, or SDL cannot open it), which it says in one line on standard
// error. Later calls return the first answer.
bool StartVideo();
// The first display's size (xscreensaver's window's, when the run shows in it), or 0 x 0 when
// there is none.
SIZE DisplaySize();

}  // namespace platform::sdl
