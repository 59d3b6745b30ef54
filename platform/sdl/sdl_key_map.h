// SDL keys to the virtual-key codes that WM_KEYDOWN and WM_KEYUP carry.
#pragma once

#include <SDL_keycode.h>

#include "platform/win32.h"

namespace platform::sdl {

// The virtual-key code of a key as a US layout names it, or 0 for a key Win32 has no code for.
// `numLock` decides whether a keypad digit is VK_NUMPAD0..9 or the navigation key it doubles as.
UINT VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, bool numLock);

}  // namespace platform::sdl
