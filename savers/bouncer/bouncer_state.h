// KOPARUII's process-wide animation state.
#pragma once

#include <cstdint>

#include "platform/win32.h"

struct BouncerState {
    HBITMAP sprite;         // KOPARUDIB, drawn unmasked
    uint16_t timerStarted;  // SetTimer's result, 0 on failure
    int32_t posX;           // the sprite's left and top edge, client pixels
    int32_t posY;
};

extern BouncerState bouncerState;

// What the window's creation starts, and its destruction ends: the sprite and the timer.
void StartBouncer(HWND hwnd);
void StopBouncer(HWND hwnd);
// One frame: move, turn at the edges, draw the sprite, paint its trail black.
void BouncerTick(HWND hwnd);
