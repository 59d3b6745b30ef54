// GetModuleHandleW: the program is the only module there is.
#include "platform/kernel/resources_internal.h"
#include "platform/win32.h"

namespace {
constexpr DWORD kErrorModNotFound = 126;
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName) {
    if (moduleName == nullptr) return platform::res::MainModule();
    SetLastError(kErrorModNotFound);
    return nullptr;
}
