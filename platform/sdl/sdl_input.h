// Host events turned into the window manager's input.
#pragma once

#include <SDL.h>

#include "platform/backend.h"
#include "platform/display/pointer_tracker.h"
#include "platform/sdl/sdl_host_windows.h"

namespace platform::sdl {

// True when `event` is input for the window manager, written to `out`. Events that are not input
// are acted on here: a host window that lost its pixels is presented again, and focus changes
// are noted.
bool TranslateEvent(const SDL_Event& event, HostWindows& windows, display::PointerTracker& pointer, InputEvent& out);

}  // namespace platform::sdl
