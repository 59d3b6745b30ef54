// KOPARU2's process-wide animation state.
#pragma once

#include <cstdint>

#include "platform/win32.h"

struct ZoomState {
    HBITMAP sprite;         // KOPARUDIB
    HBITMAP canvas;         // screen-sized frame, kept from tick to tick
    uint16_t timerStarted;  // SetTimer's result, 0 on failure
    int32_t halfSize;       // half the side of the next square
    int32_t clearPending;   // the next tick fills the canvas black first
};

extern ZoomState zoomState;

// What the window's creation starts, and its destruction ends: the bitmaps and the timer.
void StartZoom(HWND hwnd);
void StopZoom(HWND hwnd);
// One frame: the next square into the canvas, then the canvas onto the window in one blit.
void ZoomTick(HWND hwnd);
