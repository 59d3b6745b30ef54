/*
 * Works out one tick of movement from plain numbers. StepBouncer changes position and velocity in
 * place, and ComputeTrail turns the old and new positions into the two strips to blank.
 */
#include "savers/bouncer/bouncer_motion.h"

#include "savers/common/wrapping.h"

void StepBouncer(BouncerMotion& m, int32_t spriteWidth, int32_t spriteHeight, int32_t right, int32_t bottom) {
    int32_t newX = WrapAdd(m.x, m.velocityX);
    int32_t newY = WrapAdd(m.y, m.velocityY);
    // Setting the sign, rather than flipping it, keeps a sprite that is still outside on the next
    // tick from turning back.
    if (newY < 1) m.velocityY = WrapAbs(m.velocityY);
    m.y = newY;
    if (WrapAdd(newY, spriteHeight) > bottom) m.velocityY = WrapNeg(WrapAbs(m.velocityY));
    if (newX < 1) m.velocityX = WrapAbs(m.velocityX);
    m.x = newX;
    if (WrapAdd(newX, spriteWidth) > right) m.velocityX = WrapNeg(WrapAbs(m.velocityX));
}

TrailStrips ComputeTrail(int32_t oldX, int32_t oldY, int32_t newX, int32_t newY, int32_t spriteWidth,
                         int32_t spriteHeight) {
    TrailStrips t{};
    if (oldX < newX) {
        t.columns.left = oldX;
        t.columns.right = newX;
    } else {
        // Moving left or standing still: from x 13 to 10 at width 32 the strip runs from 42 to 45;
        // without movement it is empty.
        t.columns.left = WrapAdd(newX, spriteWidth);
        t.columns.right = WrapAdd(oldX, spriteWidth);
    }
    t.columns.top = oldY;
    t.columns.bottom = WrapAdd(oldY, spriteHeight);

    if (oldY < newY) {
        t.rows.top = oldY;
        t.rows.bottom = newY;
    } else {
        t.rows.top = WrapAdd(newY, spriteHeight);
        t.rows.bottom = WrapAdd(oldY, spriteHeight);
    }
    t.rows.left = oldX;
    t.rows.right = WrapAdd(oldX, spriteWidth);
    return t;
}
