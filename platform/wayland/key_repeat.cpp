/*
 * Works out repeat times from the times passed in: a press sets the first, each Take() moves it
 * on, and Next() gives UINT64_MAX while nothing is to repeat, which Take() sees as not yet due.
 */
#include "platform/wayland/key_repeat.h"

#include <algorithm>

namespace platform::wayland {

void KeyRepeat::SetTiming(int ratePerSecond, int delayMs) {
    repeats_ = ratePerSecond > 0;
    // Whole milliseconds, rounded down but at least 1: 30 a second gives 33, and 2000 gives 1
    // instead of 0.
    intervalMs_ = repeats_ ? std::max(1000 / ratePerSecond, 1) : 0;
    delayMs_ = std::max(delayMs, 0);
}

void KeyRepeat::Pressed(uint32_t key, uint64_t nowMs) {
    held_ = true;
    key_ = key;
    next_ = nowMs + static_cast<uint64_t>(delayMs_);
}

void KeyRepeat::Released(uint32_t key) {
    if (key == key_) held_ = false;
}

uint64_t KeyRepeat::Next() const { return held_ && repeats_ ? next_ : UINT64_MAX; }

bool KeyRepeat::Take(uint64_t nowMs) {
    if (Next() > nowMs) return false;
    next_ += static_cast<uint64_t>(intervalMs_);
    // Still in the past after one step, so counted from now: due at 1200 and looked at in 5000
    // with 20 ms between, 1220 becomes 5020.
    if (next_ <= nowMs) next_ = nowMs + static_cast<uint64_t>(intervalMs_);
    return true;
}

}  // namespace platform::wayland
