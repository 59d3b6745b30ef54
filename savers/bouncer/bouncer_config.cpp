// KOPARUII's configuration dialog 2003.
#include "savers/common/settings_dialog.h"
#include "shell/shell.h"

namespace {

// Only the low word of wParam counts, whatever the notification code; a saved OK ends the dialog
// with 0, as Cancel does; command 130 shows the About box.
constexpr SettingsDialogCommands kCommands{.commandInLowWord = true, .okEndValue = 0, .aboutCommand = 130};

}  // namespace

INT_PTR CALLBACK SaverConfigProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return SettingsDialogMessage(dialog, message, wParam, kCommands);
}
