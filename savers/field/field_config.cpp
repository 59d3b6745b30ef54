// KOPARU3's configuration dialog 2003.
#include "savers/common/profile_keys.h"
#include "savers/common/saver_common.h"
#include "savers/field/field_settings.h"
#include "shell/shell.h"

namespace {

void ShowSettings(HWND dialog) {
    SetDlgItemInt(dialog, 101, saverSettings.speed, FALSE);
    SetDlgItemInt(dialog, 102, saverSettings.spriteCount, FALSE);
    SetDlgItemInt(dialog, 103, static_cast<UINT>(saverSettings.startX), TRUE);
    SetDlgItemInt(dialog, 104, static_cast<UINT>(saverSettings.startY), TRUE);
    SetDlgItemInt(dialog, 105, static_cast<UINT>(saverSettings.velocityX), TRUE);
    SetDlgItemInt(dialog, 106, static_cast<UINT>(saverSettings.velocityY), TRUE);
}

void SaveSettings(HWND dialog) {
    saverSettings.speed = static_cast<uint16_t>(GetDlgItemInt(dialog, 101, nullptr, FALSE));
    saverSettings.spriteCount =
        static_cast<uint16_t>(ClampSpriteCount(static_cast<int32_t>(GetDlgItemInt(dialog, 102, nullptr, FALSE))));
    saverSettings.startX = static_cast<int32_t>(GetDlgItemInt(dialog, 103, nullptr, TRUE));
    saverSettings.startY = static_cast<int32_t>(GetDlgItemInt(dialog, 104, nullptr, TRUE));
    saverSettings.velocityX = static_cast<int32_t>(GetDlgItemInt(dialog, 105, nullptr, TRUE));
    saverSettings.velocityY = static_cast<int32_t>(GetDlgItemInt(dialog, 106, nullptr, TRUE));
    // The dialog has no password check box: this reads 0.
    saverSettings.pwProtected = static_cast<int32_t>(IsDlgButtonChecked(dialog, 108));

    const char* section = shellState.sectionName;
    WriteProfileInt(section, kSpeedKey, saverSettings.speed);
    WriteProfileInt(section, kSpriteCountKey, saverSettings.spriteCount);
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
        // The whole wParam is compared, notification code included.
        if (wParam == IDOK) {
            SaveSettings(dialog);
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
