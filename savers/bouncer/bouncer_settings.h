// KOPARUII's settings, in the profile section "ScreenSaver.KOPARUII".
#pragma once

#include <cstdint>

struct SaverSettings {
    uint16_t speed;        // timer period, ms
    int32_t startX;        // the sprite's first left and top edge, client pixels
    int32_t startY;
    int32_t velocityX;     // pixels per tick; the bounce turns the signs in place
    int32_t velocityY;
    int32_t pwProtected;
};

extern SaverSettings saverSettings;
