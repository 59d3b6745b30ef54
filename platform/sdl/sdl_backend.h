// The display back end for real displays: windows, input and the cursor through SDL2.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace platform::sdl {

std::unique_ptr<Backend> MakeSdlBackend();

}  // namespace platform::sdl
