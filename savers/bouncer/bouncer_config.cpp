// KOPARUII's configuration dialog 2003.
#include "savers/bouncer/bouncer_settings.h"
#include "savers/common/profile_keys.h"
#include "savers/common/saver_common.h"
#include "shell/shell.h"

namespace {

void ShowSettings(HWND dialog) {
    SetDlgItemInt(dialog, 105, saverSettings.speed, FALSE);
    SetDlgItemInt(dialog, 107, static_cast<UINT>(saverSettings.startX), TRUE);
    SetDlgItemInt(dialog, 108, static_cast<UINT>(saverSettings.startY), TRUE);
    SetDlgItemInt(dialog, 109, static_cast<UINT>(saverSettings.velocityX), TRUE);
    SetDlgItemInt(dialog, 110, static_cast<UINT>(saverSettings.velocityY), TRUE);
}

void SaveSettings(HWND dialog) {
    saverSettings.speed = static_cast<uint16_t>(GetDlgItemInt(dialog, 105, nullptr, FALSE));
    saverSettings.startX = static_cast<int32_t>(GetDlgItemInt(dialog, 107, nullptr, TRUE));
    saverSettings.startY = static_cast<int32_t>(GetDlgItemInt(dialog, 108, nullptr, TRUE));
    saverSettings.velocityX = static_cast<int32_t>(GetDlgItemInt(dialog, 109, nullptr, TRUE));
    saverSettings.velocityY = static_cast<int32_t>(GetDlgItemInt(dialog, 110, nullptr, TRUE));
    // The dialog has no control 127: this reads 0.
    saverSettings.pwProtected = static_cast<int32_t>(IsDlgButtonChecked(dialog, 127));

    const char* section = shellState.sectionName;
    WriteProfileInt(section, kSpeedKey, saverSettings.speed);
    WriteProfileInt(section, kStartXKey, saverSettings.startX);
    WriteProfileInt(section, kStartYKey, saverSettings.startY);
    WriteProfileInt(section, kVelocityXKey, saverSettings.velocityX);
    WriteProfileInt(section, kVelocityYKey, saverSettings.velocityY);
    WriteProfileInt(section, shellState.keyName, saverSettings.pwProtected);
}

}  // namespace

INT_PTR CALLBACK SaverConfigProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        LoadShellStrings();
        ReadSaverSettings();
        ShowSettings(dialog);
        return TRUE;
    case WM_COMMAND:
        // Only the command id in the low word counts.
        switch (LOWORD(wParam)) {
        case IDOK:
            SaveSettings(dialog);
            EndDialog(dialog, 0);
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
