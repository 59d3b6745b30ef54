// The frame rate that -fps shows: frames counted against the clock, and the text that says how
// many came in the last second or so. Pure arithmetic.
#pragma once

#include <cstdint>

struct FrameRateCount {
    bool started = false;
    uint32_t since = 0;    // the tick count at the start of the present measurement
    uint32_t frames = 0;   // frames drawn since then
    char text[24] = "";    // "60.0 fps"; empty until the first measurement is over
};

// A frame drawn at `now` (GetTickCount's milliseconds, which may wrap). Once a second or more has
// passed since the measurement began, the text becomes the frames per second over that time, to
// a tenth, and a new measurement begins: true then.
bool CountFrame(FrameRateCount& count, uint32_t now);
