// The text of a window id as xscreensaver passes it in XSCREENSAVER_WINDOW.
#pragma once

#include <cstdint>

namespace platform::display {

// Decimal digits, or "0x" (or "0X") and hexadecimal digits, and nothing else: the id, when it is
// one a window can have (from 1 to 0xFFFFFFFF). False for anything else, an empty text included.
bool ParseWindowId(const char* text, uint32_t& id);

}  // namespace platform::display
