// The calling thread's last-error code and its identity. The programs have one thread.
#include <unistd.h>

#include "platform/win32.h"

namespace {
thread_local DWORD lastError = 0;
}

DWORD WINAPI GetLastError(void) { return lastError; }

void WINAPI SetLastError(DWORD error) { lastError = error; }

DWORD WINAPI GetCurrentThreadId(void) {
    // The process id stands in for the main thread's id: nonzero and stable for the run.
    static const DWORD id = static_cast<DWORD>(getpid());
    return id;
}
