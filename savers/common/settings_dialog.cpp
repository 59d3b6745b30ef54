/*
 * Runs the settings dialog for whichever saver defines saverDescription: that table's rows fill
 * the controls on opening and are saved from them on OK, while the caller's commands settle how
 * wParam is read.
 */
#include "savers/common/settings_dialog.h"

#include "savers/common/saver_common.h"
#include "savers/common/saver_description.h"
#include "shell/shell.h"

INT_PTR SettingsDialogMessage(HWND dialog, UINT message, WPARAM wParam, const SettingsDialogCommands& commands) {
    switch (message) {
    case WM_INITDIALOG:
        LoadShellStrings();
        ReadSaverSettings();
        ShowDialogFields(dialog, saverDescription.fields, saverDescription.fieldCount);
        return TRUE;
    case WM_COMMAND: {
        // With notification code 1, OK arrives as 0x10001: its low word equals IDOK, but the whole
        // value matches no command.
        const WPARAM command = commands.commandInLowWord ? LOWORD(wParam) : wParam;
        if (command == IDOK) {
            // A refused write keeps the dialog open, with what was typed.
            if (SaveDialogFields(dialog, saverDescription.fields, saverDescription.fieldCount)) {
                EndDialog(dialog, commands.okEndValue);
            }
            return TRUE;
        }
        if (command == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (command == commands.aboutCommand) ShowAboutBox(dialog);
        return FALSE;
    }
    default:
        if (IsHelpRequest(message)) ShowAboutBox(dialog);
        return FALSE;
    }
}
