// KOPARU2's configuration dialog 2003.
#include "savers/common/profile_keys.h"
#include "savers/common/saver_common.h"
#include "savers/zoom/zoom_settings.h"
#include "shell/shell.h"

// Loads the timer period into field 101 when the dialog opens and, on OK, stores the edited value
// in saverSettings and in the profile. The strings are loaded first because they supply the
// section, key and file names used for the profile.
INT_PTR CALLBACK SaverConfigProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        LoadShellStrings();
        ReadSaverSettings();
        SetDlgItemInt(dialog, 101, saverSettings.speed, FALSE);
        return TRUE;
    case WM_COMMAND:
        // The whole wParam is compared, notification code included.
        if (wParam == IDOK) {
            // With no success flag passed, empty or non-numeric text simply gives 0.
            saverSettings.speed = static_cast<uint16_t>(GetDlgItemInt(dialog, 101, nullptr, FALSE));
            // The dialog has no password check box: this reads 0.
            saverSettings.pwProtected = static_cast<int32_t>(IsDlgButtonChecked(dialog, 108));
            WriteProfileInt(shellState.sectionName, kSpeedKey, saverSettings.speed);
            WriteProfileInt(shellState.sectionName, shellState.keyName, saverSettings.pwProtected);
            // The dialog result tells OK (1) from Cancel (0), which writes nothing.
            EndDialog(dialog, 1);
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
