// GetTickCount: the low 32 bits of the back end's millisecond clock.
#include <time.h>

#include "platform/backend.h"

DWORD WINAPI GetTickCount(void) {
    if (platform::Backend* backend = platform::CurrentBackend()) return static_cast<DWORD>(backend->Now());
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000);
}
