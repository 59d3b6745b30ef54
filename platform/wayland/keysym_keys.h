// xkbcommon's keysyms to the virtual-key codes that WM_KEYDOWN and WM_KEYUP carry.
#pragma once

#include <cstdint>

#include "platform/win32.h"

namespace platform::wayland {

// The virtual-key code of a key, from the keysym the keymap gives it, or else from where the key
// sits on a US keyboard (`evdevCode`, the kernel's code that the compositor sends); 0 for a key
// Win32 has no code for.
UINT VirtualKeyFromKeysym(uint32_t keysym, uint32_t evdevCode);

}  // namespace platform::wayland
