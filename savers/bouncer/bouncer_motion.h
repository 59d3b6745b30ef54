// The bouncing sprite's step and the trail it leaves: pure logic.
#pragma once

#include <cstdint>

#include "platform/win32.h"

struct BouncerMotion {
    int32_t x, y;                  // the sprite's left and top edge
    int32_t velocityX, velocityY;  // pixels per tick
};

// Moves by the velocity of the start of the tick and turns the velocity at the client's edges:
// a new top or left edge of 0 or less turns positive, a sprite reaching past the last row or
// column turns negative (that test wins when both hold). The position is never clamped.
void StepBouncer(BouncerMotion& motion, int32_t spriteWidth, int32_t spriteHeight, int32_t right, int32_t bottom);

struct TrailStrips {
    RECT columns;  // left behind by the horizontal movement
    RECT rows;     // left behind by the vertical movement
};
// The parts of the old sprite rectangle that the new one does not cover.
TrailStrips ComputeTrail(int32_t oldX, int32_t oldY, int32_t newX, int32_t newY, int32_t spriteWidth,
                         int32_t spriteHeight);
