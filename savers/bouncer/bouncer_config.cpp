// KOPARUII's configuration dialog 2003.
#include "savers/bouncer/bouncer_settings.h"
#include "savers/common/saver_common.h"
#include "savers/common/saver_description.h"
#include "shell/shell.h"

INT_PTR CALLBACK SaverConfigProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        LoadShellStrings();
        ReadSaverSettings();
        ShowDialogFields(dialog, saverDescription.fields, saverDescription.fieldCount);
        return TRUE;
    case WM_COMMAND:
        // Only the command id in the low word counts.
        switch (LOWORD(wParam)) {
        case IDOK:
            // A refused write keeps the dialog open, with what was typed.
            if (SaveDialogFields(dialog, saverDescription.fields, saverDescription.fieldCount)) EndDialog(dialog, 0);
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
