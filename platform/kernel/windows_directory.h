// Where the platform's "Windows directory" lives on a host that has none.
#pragma once

#include <string>

namespace platform::kernel {

// ${XDG_CONFIG_HOME:-$HOME/.config}/koparu as a host path (UTF-8), created when missing.
// Empty when no home can be found.
std::string WindowsDirectory();
// The same path, without creating anything.
std::string WindowsDirectoryPath();

}  // namespace platform::kernel
