// What the window manager's calls do when memory runs out: no exception leaves a Win32 call. A
// call fails as the platform's calls fail, with ERROR_NOT_ENOUGH_MEMORY; a message that a window
// procedure of the platform's cannot handle for want of memory is dropped.
#pragma once

#include <new>

#include "platform/win32.h"

namespace platform::user {

template <class Result, class Call>
Result FailsWithoutMemory(Result failure, Call&& call) {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return failure;
    }
}

// A paint that cannot be made is taken as done, so that it does not come back at once; a window
// whose creation cannot be handled is not made (WM_NCCREATE gives 0, WM_CREATE -1).
template <class Call>
LRESULT DroppedWithoutMemory(HWND hwnd, UINT message, Call&& call) {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        if (message == WM_PAINT) ValidateRect(hwnd, nullptr);
        return message == WM_CREATE ? -1 : 0;
    }
}

}  // namespace platform::user
