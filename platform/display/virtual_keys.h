// Virtual-key codes that the back ends' key maps give and win32.h does not name (the programs
// never look for them), with the platform's values.
#pragma once

#include "platform/win32.h"

namespace platform::display {

constexpr UINT kVkClear = 0x0C;
constexpr UINT kVkPause = 0x13;
constexpr UINT kVkCapital = 0x14;
constexpr UINT kVkSnapshot = 0x2C;
constexpr UINT kVkLeftWin = 0x5B;
constexpr UINT kVkRightWin = 0x5C;
constexpr UINT kVkApps = 0x5D;
constexpr UINT kVkNumLock = 0x90;
constexpr UINT kVkScroll = 0x91;
constexpr UINT kVkOem1 = 0xBA;    // ;:
constexpr UINT kVkOem2 = 0xBF;    // /?
constexpr UINT kVkOem3 = 0xC0;    // `~
constexpr UINT kVkOem4 = 0xDB;    // [{
constexpr UINT kVkOem5 = 0xDC;    // \|
constexpr UINT kVkOem6 = 0xDD;    // ]}
constexpr UINT kVkOem7 = 0xDE;    // '"
constexpr UINT kVkOem102 = 0xE2;  // the extra key beside the left Shift

}  // namespace platform::display
