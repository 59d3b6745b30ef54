// KOPARU3's configuration dialog 2003.
#include <iterator>

#include "savers/common/dialog_fields.h"
#include "savers/common/profile_keys.h"
#include "savers/common/saver_common.h"
#include "savers/field/field_settings.h"
#include "shell/shell.h"

namespace {

const DialogField kFields[] = {
    {101, kSpeedKey, Unsigned16(&saverSettings.speed)},
    {102, kSpriteCountKey, Unsigned16(&saverSettings.spriteCount), ClampSpriteCount},
    {103, kStartXKey, Signed32(&saverSettings.startX)},
    {104, kStartYKey, Signed32(&saverSettings.startY)},
    {105, kVelocityXKey, Signed32(&saverSettings.velocityX)},
    {106, kVelocityYKey, Signed32(&saverSettings.velocityY)},
    // The dialog has no password check box: this reads 0.
    {108, shellState.keyName, CheckBox(&saverSettings.pwProtected)},
};

}  // namespace

INT_PTR CALLBACK SaverConfigProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        LoadShellStrings();
        ReadSaverSettings();
        ShowDialogFields(dialog, kFields, std::size(kFields));
        return TRUE;
    case WM_COMMAND:
        // The whole wParam is compared, notification code included.
        if (wParam == IDOK) {
            // A refused write keeps the dialog open, with what was typed.
            if (SaveDialogFields(dialog, kFields, std::size(kFields))) EndDialog(dialog, 1);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (wParam == 110) ShowAboutBox(dialog);
        return FALSE;
    default:
        if (IsHelpRequest(message)) ShowAboutBox(dialog);
        return FALSE;
    }
}
