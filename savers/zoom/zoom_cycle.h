// The zoom cycle: a square growing from the centre by one pixel a side per tick until it is as
// wide as the screen, then a clear and the growth again. Pure logic.
#pragma once

#include <cstdint>

struct ZoomFrame {
    bool clear;  // fill the canvas black before drawing
    int32_t left, top, width, height;
};

// Advances halfSize and clearPending by one tick on a screen of the given size.
ZoomFrame StepZoom(int32_t& halfSize, int32_t& clearPending, int32_t screenWidth, int32_t screenHeight);
