// The dialog class "#32770" and DefDlgProcW: the dialog procedure first, then the dialog
// manager's defaults (grey face, WM_CLOSE as Cancel, the default id, focus kept across
// activations).
#include <map>

#include "platform/user/controls.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/memory_guard.h"
#include "platform/user/window_manager.h"

namespace platform::user::dlg {
namespace {

// Every live dialog's data, by window: a dialog may be of a class of the program's own, so
// the window's class does not tell.
std::map<HWND, std::shared_ptr<DialogData>>& Registry() {
    static std::map<HWND, std::shared_ptr<DialogData>> registry;
    return registry;
}

std::shared_ptr<DialogData>& Pending() {
    static std::shared_ptr<DialogData> pending;
    return pending;
}

std::shared_ptr<DialogData> SharedDataOf(HWND dialog) {
    if (!FindWindowRecord(dialog)) return nullptr;
    auto found = Registry().find(dialog);
    return found == Registry().end() ? nullptr : found->second;
}

void Forget(HWND dialog) { Registry().erase(dialog); }

// Messages whose dialog-procedure result is the message's own result rather than a handled flag.
bool ReturnsDirectly(UINT message) {
    return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

bool IsDescendant(HWND ancestor, HWND hwnd) { return hwnd != ancestor && IsDescendantOrSelf(ancestor, hwnd); }

void RestoreFocus(HWND dialog, DialogData& data) {
    HWND target = IsDescendant(dialog, data.savedFocus) ? data.savedFocus : GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (target && IsWindowEnabled(target)) SetFocus(target);
}

void SetDefaultId(HWND dialog, DialogData& data, WPARAM id) {
    data.defId = static_cast<WORD>(id);
    ShowDefaultButton(dialog, nullptr);
}

LRESULT DefaultHandling(HWND dialog, DialogData* data, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(dialog, &client);
        controls::FillSolid(reinterpret_cast<HDC>(wParam), client, controls::kFaceColor);
        return 1;
    }
    case WM_CLOSE:
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case DM_GETDEFID:
        return data && data->defId ? MAKELRESULT(data->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (data) SetDefaultId(dialog, *data, wParam);
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0 ? TRUE : FALSE);
        if (IsDescendant(dialog, target)) SetDialogFocus(dialog, target);
        return 0;
    }
    case WM_ACTIVATE:
        if (!data) break;
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (IsDescendant(dialog, GetFocus())) data->savedFocus = GetFocus();
        } else {
            RestoreFocus(dialog, *data);
        }
        return 0;
    case WM_SETFOCUS:
        if (data) RestoreFocus(dialog, *data);
        return 0;
    case WM_SETFONT:
        if (data) data->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return data ? reinterpret_cast<LRESULT>(data->font) : 0;
    default:
        break;
    }
    return DefWindowProcW(dialog, message, wParam, lParam);
}

}  // namespace

DialogData* DialogDataOf(HWND dialog) { return SharedDataOf(dialog).get(); }

std::shared_ptr<DialogData> SharedDialogDataOf(HWND dialog) { return SharedDataOf(dialog); }

void SetPendingDialogData(std::shared_ptr<DialogData> data) { Pending() = std::move(data); }

void AttachDialogData(HWND dialog, std::shared_ptr<DialogData> data) {
    if (FindWindowRecord(dialog) && data) Registry()[dialog] = std::move(data);
}

}  // namespace platform::user::dlg


using namespace platform::user;
using namespace platform::user::dlg;

static LRESULT UnguardedDefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT WINAPI DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return DroppedWithoutMemory(dialog, message, [&] { return UnguardedDefDlgProcW(dialog, message, wParam, lParam); });
}

static LRESULT UnguardedDefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!FindWindowRecord(dialog)) return 0;
    if (message == WM_NCCREATE && Pending()) {
        Registry()[dialog] = Pending();
        Pending().reset();
    }
    // Held for the call: the procedure may destroy the dialog.
    std::shared_ptr<DialogData> data = SharedDataOf(dialog);
    if (data && data->proc) {
        SetWindowLongPtrW(dialog, DWL_MSGRESULT, 0);
        const INT_PTR handled = data->proc(dialog, message, wParam, lParam);
        if (!FindWindowRecord(dialog)) {
            Forget(dialog);
            return ReturnsDirectly(message) ? handled : 0;
        }
        if (ReturnsDirectly(message)) {
            if (handled || message == WM_INITDIALOG) return handled;
        } else if (handled) {
            return GetWindowLongPtrW(dialog, DWL_MSGRESULT);
        }
    }
    if (message == WM_NCDESTROY) Forget(dialog);
    return DefaultHandling(dialog, data.get(), message, wParam, lParam);
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    DialogData* data = DialogDataOf(dialog);
    if (!data) return FALSE;
    data->ended = true;
    data->result = result;
    // The owner comes back before the dialog hides, so the activation returns to it.
    if (HWND owner = data->disabledOwner) {
        data->disabledOwner = nullptr;
        EnableWindow(owner, TRUE);
    }
    ShowWindow(dialog, SW_HIDE);
    // Wakes the modal loop when EndDialog was not called from one of its messages.
    PostMessageW(dialog, WM_NULL, 0, 0);
    return TRUE;
}
