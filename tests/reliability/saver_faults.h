// Faults injected into whole saver runs, for tests only: the calls a saver makes to create its
// bitmaps, load its sprite and start its timer can be made to fail as the system's would, and the
// calls it makes are counted. The executable is linked with the system calls wrapped (see
// CMakeLists.txt), so neither the savers nor the platform layer carry any of this.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win32.h"

namespace faults {

// Back to no faults and zero counts.
void Reset();

// CreateCompatibleBitmap fails (null) for a bitmap of more than `bytes` bytes of 32-bit pixels;
// 0 makes every one fail.
void FailBitmapsAbove(size_t bytes);
// SetTimer fails (0).
void FailTimers();
// LoadBitmapA finds no bitmap resource of this name (each call hides one more).
void HideBitmap(const std::string& name);

struct Counts {
    unsigned bitmapsRefused = 0;
    unsigned timersRefused = 0;
    unsigned bitmapLoadsRefused = 0;
    unsigned killTimers = 0;
    unsigned nullDeletes = 0;     // DeleteObject(NULL): a release of something never obtained
    unsigned patBlts = 0;
    unsigned stretchBlts = 0;
    unsigned blits = 0;           // every BitBlt
    unsigned windowBlits = 0;     // BitBlt onto a window's device context
    unsigned cursorReads = 0;     // GetCursorPos: one per movement test
};
const Counts& Counted();

}  // namespace faults
