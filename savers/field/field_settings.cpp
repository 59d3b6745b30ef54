#include "savers/field/field_settings.h"

#include "savers/common/profile_keys.h"
#include "savers/common/saver_common.h"
#include "shell/shell.h"

SaverSettings saverSettings;

int32_t ClampSpriteCount(int32_t value) {
    if (value < 1) return 1;
    if (value > 200) return 200;
    return value;
}

void ReadSaverSettings() {
    saverSettings.speed = static_cast<uint16_t>(ReadProfileInt(kSpeedKey, 0));
    saverSettings.spriteCount = static_cast<uint16_t>(ClampSpriteCount(ReadProfileInt(kSpriteCountKey, 50)));
    saverSettings.startX = ReadProfileInt(kStartXKey, 0);
    saverSettings.startY = ReadProfileInt(kStartYKey, 0);
    saverSettings.velocityX = ReadProfileInt(kVelocityXKey, 12);
    saverSettings.velocityY = ReadProfileInt(kVelocityYKey, 9);
    saverSettings.pwProtected = ReadProfileInt(shellState.keyName, 0);
}
