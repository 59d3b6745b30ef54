#include "savers/bouncer/bouncer_settings.h"

#include "savers/common/profile_keys.h"
#include "savers/common/saver_common.h"
#include "shell/shell.h"

SaverSettings saverSettings;

void ReadSaverSettings() {
    saverSettings.speed = static_cast<uint16_t>(ReadProfileInt(kSpeedKey, 10));
    saverSettings.startX = ReadProfileInt(kStartXKey, 12);
    saverSettings.startY = ReadProfileInt(kStartYKey, 13);
    saverSettings.velocityX = ReadProfileInt(kVelocityXKey, 14);
    saverSettings.velocityY = ReadProfileInt(kVelocityYKey, 15);
    saverSettings.pwProtected = ReadProfileInt(shellState.keyName, 0);
}
