// Process-wide values of KERNEL that start-up code sets: the command line.
#pragma once

#include <string>

namespace platform::kernel {

// Builds the wide command line from argv as the platform does: UTF-8 decoded to UTF-16, the
// program name first, arguments joined by single blanks, an argument holding a blank or a tab
// (or an empty one) in quotation marks.
std::u16string CommandLineFromArgs(int argc, char** argv);
// What GetCommandLineW returns from now on.
void SetCommandLine(std::u16string commandLine);

}  // namespace platform::kernel
