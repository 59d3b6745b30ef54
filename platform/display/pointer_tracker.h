// The pointer's screen position as this program last learnt it. The host reports the pointer only
// through motion events over our windows (its global query keeps an old answer), so the position
// is followed from those events and from our own warps. Motion events that were already queued
// when the cursor was warped tell where it was before, and must not undo the warp.
#pragma once

#include <cstddef>

#include "platform/win32.h"

namespace platform::display {

class PointerTracker {
public:
    void Reset(POINT position) {
        last_ = position;
        staleQueued_ = 0;
    }
    // The cursor was put at `position` while `queuedMotions` motion events were still waiting.
    void Warped(POINT position, size_t queuedMotions) {
        last_ = position;
        staleQueued_ = queuedMotions;
    }
    // A motion event left the queue; `position` is null for one that is not over our windows.
    void MotionTaken(const POINT* position) {
        if (staleQueued_ > 0) {
            --staleQueued_;
            return;
        }
        if (position != nullptr) last_ = *position;
    }
    // How many motion events at the head of the queue predate the last warp.
    size_t StaleQueued() const { return staleQueued_; }
    POINT Last() const { return last_; }

private:
    POINT last_{};
    size_t staleQueued_ = 0;
};

}  // namespace platform::display
