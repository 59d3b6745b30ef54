// What the dialog manager keeps for each dialog window, shared by its files (creation, the
// dialog class, keyboard navigation, item functions, the message box).
#pragma once

#include <memory>

#include "platform/win32.h"

namespace platform::user::dlg {

struct DialogData {
    DLGPROC proc = nullptr;
    HFONT font = nullptr;
    WORD defId = 0;                // what DM_GETDEFID reports; 0 for none
    bool ended = false;            // EndDialog was called
    INT_PTR result = 0;
    HWND savedFocus = nullptr;     // the control to give the focus back to on reactivation
    HWND disabledOwner = nullptr;  // the owner the modal loop disabled, until it is enabled again
};

// Null for a window that is not a dialog (or no window).
DialogData* DialogDataOf(HWND dialog);
std::shared_ptr<DialogData> SharedDialogDataOf(HWND dialog);
// The data the next dialog window takes when it is created (DefDlgProcW's WM_NCCREATE).
void SetPendingDialogData(std::shared_ptr<DialogData> data);
// Gives a created window the dialog data if its class did not pass WM_NCCREATE to DefDlgProcW.
void AttachDialogData(HWND dialog, std::shared_ptr<DialogData> data);

// Moves the focus as the dialog manager does: an edit's text is selected, and a push button
// that takes the focus shows as the default until the focus leaves it.
void SetDialogFocus(HWND dialog, HWND control);
// Draws the default-button frame on `preferred` if it is a push button, or on the button of the
// default id, and takes it off every other push button.
void ShowDefaultButton(HWND dialog, HWND preferred);

// Shows the dialog, disables its owner, runs the modal loop and destroys the dialog; returns the
// EndDialog result. The loop calls the message filter with `filterCode` before each message, and
// ends after EndDialog or at WM_QUIT, which it posts again.
INT_PTR RunModal(HWND dialog, HWND owner, int filterCode, bool focusFirstTabStop);

// Dialog units of the one dialog font to pixels.
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);

}  // namespace platform::user::dlg
