// KOPARU2's settings, in the profile section "ScreenSaver.KOPARU2".
#pragma once

#include <cstdint>

struct SaverSettings {
    uint16_t speed;  // timer period, ms
    int32_t pwProtected;
};

extern SaverSettings saverSettings;
