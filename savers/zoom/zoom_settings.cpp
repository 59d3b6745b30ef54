#include "savers/zoom/zoom_settings.h"

#include "savers/common/profile_keys.h"
#include "savers/common/saver_common.h"
#include "shell/shell.h"

SaverSettings saverSettings;

void ReadSaverSettings() {
    saverSettings.speed = static_cast<uint16_t>(ReadProfileInt(kSpeedKey, 0));
    saverSettings.pwProtected = ReadProfileInt(shellState.keyName, 0);
}
