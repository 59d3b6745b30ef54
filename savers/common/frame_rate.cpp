/*
 * Measures a frame rate by counting frames between two clock readings, and rewrites the caller's
 * text when a measurement ends.
 */
#include "savers/common/frame_rate.h"

#include <cstdio>

namespace {

constexpr uint32_t kMeasuredMs = 1000;

}  // namespace

bool CountFrame(FrameRateCount& count, uint32_t now) {
    if (!count.started) {
        count.started = true;
        count.since = now;
        count.frames = 0;
        return false;
    }
    ++count.frames;
    // Unsigned subtraction stays right across the tick count's wrap: from 0xFFFFFF00 to 0x000000E8
    // gives 488 ms.
    const uint32_t elapsed = now - count.since;
    if (elapsed < kMeasuredMs) return false;
    // Tenths of a frame per second, rounded to the nearest.
    const uint64_t tenths = (uint64_t{count.frames} * 10000 + elapsed / 2) / elapsed;
    std::snprintf(count.text, sizeof count.text, "%llu.%llu fps", static_cast<unsigned long long>(tenths / 10),
                  static_cast<unsigned long long>(tenths % 10));
    count.since = now;
    count.frames = 0;
    return true;
}
