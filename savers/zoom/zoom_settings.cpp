/*
 * Ties each setting's variable to its dialog control and profile key in one table, which serves
 * both the saver's description and the profile read.
 */
#include "savers/zoom/zoom_settings.h"

#include <iterator>

#include "savers/common/profile_keys.h"
#include "savers/common/saver_common.h"
#include "savers/common/saver_description.h"
#include "shell/shell.h"

SaverSettings saverSettings;

namespace {

const DialogField kFields[] = {
    {101, kSpeedKey, Unsigned16(&saverSettings.speed), nullptr, 0, "speed", u8"速度の設定 (ﾐﾘ秒)", "Speed (ms between frames)"},
    // The dialog has no password check box: this reads 0, and no option offers it.
    {108, shellState.keyName, CheckBox(&saverSettings.pwProtected)},
};

}  // namespace

// The count travels with kFields because the array decays to a bare pointer here.
const SaverDescription saverDescription = {
    "KOPARU2", "grows a little figure from the centre of the screen until it fills its width",
    u8"コパルーを画面の中央から画面の幅いっぱいまで大きくします", kFields,
    std::size(kFields)};

// Results land in saverSettings through the table's addresses; shellState.keyName must already
// hold its text.
void ReadSaverSettings() { ReadFieldSettings(kFields, std::size(kFields)); }
