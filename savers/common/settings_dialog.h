// Dialog 2003, every saver's settings dialog: it shows and saves the saver's settings table, and
// answers the help message with the About box. What differs between the savers is how a command
// is told from wParam, the value a saved OK ends the dialog with, and which command besides the
// help message shows the About box: one row each.
#pragma once

#include "platform/win32.h"

struct SettingsDialogCommands {
    // True: a command is the low word of wParam, whatever notification code the high word holds.
    // False: the whole wParam, so a command with a notification code is none.
    bool commandInLowWord;
    INT_PTR okEndValue;   // EndDialog's value once OK has saved; Cancel always ends with 0
    WPARAM aboutCommand;  // no control has this id: only a posted command shows the box this way
};

// The whole dialog procedure for a saver whose dialog takes its commands so: the settings read
// and shown on WM_INITDIALOG (TRUE); OK and Cancel (TRUE); the About box (FALSE); anything else
// FALSE.
INT_PTR SettingsDialogMessage(HWND dialog, UINT message, WPARAM wParam, const SettingsDialogCommands& commands);
