// KOPARU3's configuration dialog 2003.
#include "savers/common/saver_common.h"
#include "savers/common/saver_description.h"
#include "savers/field/field_settings.h"
#include "shell/shell.h"

INT_PTR CALLBACK SaverConfigProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        LoadShellStrings();
        ReadSaverSettings();
        ShowDialogFields(dialog, saverDescription.fields, saverDescription.fieldCount);
        return TRUE;
    case WM_COMMAND:
        // The whole wParam is compared, notification code included.
        if (wParam == IDOK) {
            // A refused write keeps the dialog open, with what was typed.
            if (SaveDialogFields(dialog, saverDescription.fields, saverDescription.fieldCount)) EndDialog(dialog, 1);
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
