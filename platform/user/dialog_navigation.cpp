// The dialog manager's keyboard: Tab and Shift+Tab through the tab stops, Enter as the default
// button, Escape as Cancel; and the focus moves that come with them.
#include "platform/user/dialog_internal.h"
#include "platform/user/memory_guard.h"
#include "platform/user/window_manager.h"

namespace platform::user::dlg {
namespace {

// Either bit marks a push button: the first one that shows the default frame now, the second one
// that does not.
constexpr LRESULT kPushButtonCodes = DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON;

// A null `msg` asks about the control in general, otherwise about that one key message. A null
// control gives 0, so callers can test bits without checking the handle first.
LRESULT DialogCode(HWND control, const MSG* msg) {
    if (!control) return 0;
    return SendMessageW(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

bool IsTabStop(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// The command has the form of a mouse click, so the dialog procedure handles keyboard and mouse in
// one place.
void SendCommand(HWND dialog, int id, HWND control) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Enter: the push button that shows as the default because it has the focus, else the default id,
// else IDOK. A disabled default button does nothing.
void PressDefault(HWND dialog) {
    HWND focus = GetFocus();
    if (IsDescendantOrSelf(dialog, focus) && focus != dialog && (DialogCode(focus, nullptr) & DLGC_DEFPUSHBUTTON)) {
        SendCommand(dialog, GetDlgCtrlID(focus), focus);
        return;
    }
    const LRESULT defId = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(defId) == DC_HASDEFID) {
        // An id with no matching control still sends the command, with a null control handle; only
        // an existing, disabled button stops it.
        HWND button = GetDlgItem(dialog, LOWORD(defId));
        if (button && !IsWindowEnabled(button)) return;
        SendCommand(dialog, LOWORD(defId), button);
        return;
    }
    SendCommand(dialog, IDOK, GetDlgItem(dialog, IDOK));
}

}  // namespace

void SetDialogFocus(HWND dialog, HWND control) {
    if (!control) return;
    // The range 0 to -1 selects the whole text.
    if (DialogCode(control, nullptr) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
    SetFocus(control);
    // Focus handlers may have moved the focus elsewhere, so the frame follows only if the control
    // really holds it.
    if (GetFocus() == control) ShowDefaultButton(dialog, control);
}

void ShowDefaultButton(HWND dialog, HWND preferred) {
    HWND chosen = nullptr;
    // Only a direct child of the dialog qualifies. For anything else, such as an edit field, the
    // frame goes back to the button of the default id.
    if (preferred && GetParent(preferred) == dialog && (DialogCode(preferred, nullptr) & kPushButtonCodes)) {
        chosen = preferred;
    } else if (DialogData* data = DialogDataOf(dialog); data && data->defId) {
        HWND button = GetDlgItem(dialog, data->defId);
        if (DialogCode(button, nullptr) & kPushButtonCodes) chosen = button;
    }
    // The old frame is removed before the new one is drawn, so two buttons do not show as default
    // at once. Buttons already in the right state get no message and are not redrawn.
    for (HWND child : ChildrenOf(dialog)) {
        const LRESULT code = DialogCode(child, nullptr);
        if (child != chosen && (code & DLGC_DEFPUSHBUTTON)) SendMessageW(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    if (chosen && (DialogCode(chosen, nullptr) & DLGC_UNDEFPUSHBUTTON)) {
        SendMessageW(chosen, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

// Multiplying comes first to keep precision: with a base unit of 8, 3 units give 24 / 4 = 6, while
// dividing first would give 0.
int DialogUnitsToPixelsX(int units) { return units * LOWORD(GetDialogBaseUnits()) / 4; }
int DialogUnitsToPixelsY(int units) { return units * HIWORD(GetDialogBaseUnits()) / 8; }

}  // namespace platform::user::dlg

using namespace platform::user;
using namespace platform::user::dlg;

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!FindWindowRecord(dialog)) return nullptr;
    const std::vector<HWND> children = ChildrenOf(dialog);
    const size_t count = children.size();
    if (count == 0) return nullptr;
    size_t start = previous ? 0 : count - 1;  // so that the first step lands on the first or last
    for (size_t i = 0; i < count; ++i) {
        // A control that is not in the list, or null, leaves `start` at its initial value.
        if (children[i] == control) start = i;
    }
    for (size_t step = 1; step <= count; ++step) {
        // Adding `count` keeps the unsigned index from going below zero: with 4 children, start 0
        // and step 1, going back gives (0 + 4 - 1) % 4 = 3. The last step comes back to `start`,
        // so a lone tab stop finds itself.
        const size_t i = previous ? (start + count - step % count) % count : (start + step) % count;
        if (IsTabStop(children[i])) return children[i];
    }
    // With no tab stop at all the given control comes back unchanged, which is null if null was
    // passed.
    return control;
}

static BOOL UnguardedIsDialogMessageW(HWND dialog, LPMSG msg);

BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg) {
    // The fallback is TRUE, so a caller's loop takes the message as handled and does not dispatch
    // it.
    return FailsWithoutMemory(TRUE, [&] { return UnguardedIsDialogMessageW(dialog, msg); });
}

static BOOL UnguardedIsDialogMessageW(HWND dialog, LPMSG msg) {
    // FALSE leaves the message to the caller, who must translate and dispatch it.
    if (!msg || !FindWindowRecord(dialog) || !IsDescendantOrSelf(dialog, msg->hwnd)) return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN: {
        const LRESULT code = DialogCode(msg->hwnd, msg);
        // The control wants this key itself, so the message goes on to the normal dispatch at the
        // end.
        if (code & DLGC_WANTMESSAGE) break;
        switch (msg->wParam) {
        case VK_TAB:
            // This leaves only the inner switch; the key is then dispatched to the control like
            // other input.
            if (code & DLGC_WANTTAB) break;
            if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0 ? TRUE : FALSE)) {
                SetDialogFocus(dialog, next);
            }
            return TRUE;
        case VK_ESCAPE:
            // IDCANCEL is sent even when the dialog has no such button, so Escape still reaches
            // the dialog procedure.
            SendCommand(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
            return TRUE;
        case VK_RETURN:
            PressDefault(dialog);
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_CHAR: {
        // The Tab character of a Tab key the dialog did not take is dropped.
        const LRESULT code = DialogCode(msg->hwnd, msg);
        if (msg->wParam == u'\t' && !(code & (DLGC_WANTTAB | DLGC_WANTCHARS | DLGC_WANTMESSAGE))) return TRUE;
        break;
    }
    default:
        break;
    }
    // What the dialog did not take is delivered here, so the answer is TRUE and the caller must
    // not dispatch it again.
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}
