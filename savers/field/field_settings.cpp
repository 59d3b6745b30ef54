/*
 * Keeps the field saver's settings in one global and describes them in one table.
 * ReadSaverSettings loads them through that table, and saverDescription hands the same rows to the
 * dialog and the texts, so the three cannot disagree on a setting.
 */
#include "savers/field/field_settings.h"

#include <iterator>

#include "savers/common/profile_keys.h"
#include "savers/common/saver_common.h"
#include "savers/common/saver_description.h"
#include "shell/shell.h"

SaverSettings saverSettings;

// ScatterSpritesFrom fills 200 slots and BuildField draws one sprite per count, so a count of 201
// would read past the filled positions.
int32_t ClampSpriteCount(int32_t value) {
    if (value < 1) return 1;
    if (value > 200) return 200;
    return value;
}

namespace {

const DialogField kFields[] = {
    {101, kSpeedKey, Unsigned16(&saverSettings.speed), nullptr, 0, "speed", u8"速度の設定 (ﾐﾘ秒)", "Speed (ms between frames)"},
    {102, kSpriteCountKey, Unsigned16(&saverSettings.spriteCount), ClampSpriteCount, 50, "count", u8"こぱるの数", "Number of figures"},
    {103, kStartXKey, Signed32(&saverSettings.startX), nullptr, 0, "start-x", u8"最初のX位置", "Starting X position"},
    {104, kStartYKey, Signed32(&saverSettings.startY), nullptr, 0, "start-y", u8"最初のY位置", "Starting Y position"},
    {105, kVelocityXKey, Signed32(&saverSettings.velocityX), nullptr, 12, "velocity-x", u8"最初のX速度", "Starting X velocity (pixels per frame)"},
    {106, kVelocityYKey, Signed32(&saverSettings.velocityY), nullptr, 9, "velocity-y", u8"最初のY速度", "Starting Y velocity (pixels per frame)"},
    // The dialog has no password check box: this reads 0, and no option offers it.
    {108, shellState.keyName, CheckBox(&saverSettings.pwProtected)},
};

}  // namespace

// A const at namespace scope is private to its file by default; the extern declaration in the
// included header is what lets settings_dialog.cpp link to it.
const SaverDescription saverDescription = {
    "KOPARU3", "slides a window over a field of up to 200 little figures",
    u8"最大200体のコパルーが散らばった野原の上に、画面大の窓を滑らせます", kFields, std::size(kFields)};

void ReadSaverSettings() { ReadFieldSettings(kFields, std::size(kFields)); }
