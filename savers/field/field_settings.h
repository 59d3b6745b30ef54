// KOPARU3's settings, in the profile section "ScreenSaver.KOPARU3".
#pragma once

#include <cstdint>

struct SaverSettings {
    uint16_t speed;         // frame timer period, ms
    uint16_t spriteCount;   // 1..200
    int32_t startX;         // read, shown and saved; the animation does not use them
    int32_t startY;
    int32_t velocityX;      // the viewport's step; the bounce turns its sign in place
    int32_t velocityY;
    int32_t pwProtected;
};

extern SaverSettings saverSettings;

int32_t ClampSpriteCount(int32_t value);
