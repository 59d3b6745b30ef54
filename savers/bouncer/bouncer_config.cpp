// KOPARUII's configuration dialog 2003.
#include <iterator>

#include "savers/bouncer/bouncer_settings.h"
#include "savers/common/dialog_fields.h"
#include "savers/common/profile_keys.h"
#include "savers/common/saver_common.h"
#include "shell/shell.h"

namespace {

const DialogField kFields[] = {
    {105, kSpeedKey, Unsigned16(&saverSettings.speed)},
    {107, kStartXKey, Signed32(&saverSettings.startX)},
    {108, kStartYKey, Signed32(&saverSettings.startY)},
    {109, kVelocityXKey, Signed32(&saverSettings.velocityX)},
    {110, kVelocityYKey, Signed32(&saverSettings.velocityY)},
    // The dialog has no control 127: this reads 0.
    {127, shellState.keyName, CheckBox(&saverSettings.pwProtected)},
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
        // Only the command id in the low word counts.
        switch (LOWORD(wParam)) {
        case IDOK:
            // A refused write keeps the dialog open, with what was typed.
            if (SaveDialogFields(dialog, kFields, std::size(kFields))) EndDialog(dialog, 0);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case 130:
            ShowAboutBox(dialog);
            return FALSE;
        }
        return FALSE;
    default:
        if (IsHelpRequest(message)) ShowAboutBox(dialog);
        return FALSE;
    }
}
