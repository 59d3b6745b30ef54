// The one line a native program says on standard error: why nothing shows (the display cannot be
// opened, or was lost), naming the display; the program's name comes first.
#pragma once

#include <string>

namespace platform::display {

// The name that starts the line: argv[0]'s file name.
void NameProgram(const char* argv0);
void SayWhyNothingShows(const std::string& why);
// The same, allocating nothing: for a process that may be in any state.
void SayWhyNothingShows(const char* why);

}  // namespace platform::display
