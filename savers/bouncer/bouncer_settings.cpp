/*
 * Ties each setting to its profile key, dialog control and option in one table, which serves both
 * the settings' reading and the saver's description.
 */
#include "savers/bouncer/bouncer_settings.h"

#include <iterator>

#include "savers/common/profile_keys.h"
#include "savers/common/saver_common.h"
#include "savers/common/saver_description.h"
#include "shell/shell.h"

SaverSettings saverSettings;

namespace {

// Each row holds the address of its member, and the helper fits the member's type: Unsigned16 for
// speed, Signed32 for positions and velocities. Changing a type in SaverSettings means changing
// its row here too.
const DialogField kFields[] = {
    {105, kSpeedKey, Unsigned16(&saverSettings.speed), nullptr, 10, "speed", u8"速度の設定 (ﾐﾘ秒)", "Speed (ms between frames)"},
    {107, kStartXKey, Signed32(&saverSettings.startX), nullptr, 12, "start-x", u8"最初のX位置", "Starting X position"},
    {108, kStartYKey, Signed32(&saverSettings.startY), nullptr, 13, "start-y", u8"最初のY位置", "Starting Y position"},
    {109, kVelocityXKey, Signed32(&saverSettings.velocityX), nullptr, 14, "velocity-x", u8"最初のX速度", "Starting X velocity (pixels per frame)"},
    {110, kVelocityYKey, Signed32(&saverSettings.velocityY), nullptr, 15, "velocity-y", u8"最初のY速度", "Starting Y velocity (pixels per frame)"},
    // The dialog has no control 127: this reads 0, and no option offers it.
    {127, shellState.keyName, CheckBox(&saverSettings.pwProtected)},
};

}  // namespace

const SaverDescription saverDescription = {
    "KOPARUII", "sends a little figure across the screen, bouncing off its edges",
    u8"コパルーを一体、画面の端で跳ね返らせながら画面を横切らせます", kFields, std::size(kFields)};

void ReadSaverSettings() { ReadFieldSettings(kFields, std::size(kFields)); }
