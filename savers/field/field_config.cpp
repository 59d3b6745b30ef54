// KOPARU3's configuration dialog 2003.
#include "savers/common/settings_dialog.h"
#include "shell/shell.h"

namespace {

// A command is the whole wParam; a saved OK ends the dialog with 1; command 110 shows the About box.
constexpr SettingsDialogCommands kCommands{.commandInLowWord = false, .okEndValue = 1, .aboutCommand = 110};

}  // namespace

INT_PTR CALLBACK SaverConfigProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return SettingsDialogMessage(dialog, message, wParam, kCommands);
}
