// The viewport's step over the field, turning at its bounds: pure logic.
#pragma once

#include <cstdint>

struct ViewportMotion {
    int32_t x, y;                  // canvas position shown at the window's top-left corner
    int32_t velocityX, velocityY;  // the origin moves by minus the velocity
};

// One step: lower bounds are the sprite's width and height, upper bounds the client's right and
// bottom. A step past a bound is still taken; only the velocity for the next step turns.
void StepViewport(ViewportMotion& motion, int32_t spriteWidth, int32_t spriteHeight, int32_t right, int32_t bottom);
