// The program's resources, read from the standard .res image that PlatformRegisterResources gave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32.h"

namespace platform::res {

constexpr WORD kBitmap = 2;
constexpr WORD kIcon = 3;
constexpr WORD kDialog = 5;
constexpr WORD kString = 6;
constexpr WORD kGroupIcon = 14;

// The module handle that GetModuleHandleW(NULL) returns; the only module there is.
HINSTANCE MainModule();

// Finds a resource by type and name, each a MAKEINTRESOURCEW id or a string (compared
// case-insensitively), in any language. False when the module is unknown or it is missing.
bool FindResourceBytes(HINSTANCE module, LPCWSTR type, LPCWSTR name, const uint8_t** data, size_t* size);

// The same for an ANSI (code page 932) name.
bool FindResourceBytesA(HINSTANCE module, LPCWSTR type, LPCSTR name, const uint8_t** data, size_t* size);

}  // namespace platform::res
