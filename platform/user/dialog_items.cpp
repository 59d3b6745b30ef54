// The dialog item functions: controls found by id, their texts and numbers, check states, and
// the conversion of dialog units.
#include <algorithm>
#include <string>

#include "platform/gdi/font.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_number.h"
#include "platform/user/memory_guard.h"
#include "platform/user/window_internal.h"

using namespace platform::user;
using namespace platform::user::dlg;

namespace {

// GetDlgItemInt reads no more than the first 29 characters of the text, as the platform does.
constexpr size_t kNumberTextCapacity = 30;

// The capacity of 30 includes the terminating zero, which leaves room for 29 characters.
std::u16string NumberTextOf(HWND item) {
    std::u16string text(kNumberTextCapacity, u'\0');
    const LRESULT copied =
        SendMessageW(item, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
    // The count comes from the control's own procedure and may be any number. A reply of -1
    // becomes 0 and a reply of 500 becomes 29, so the resize never grows the string.
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(text.size()) - 1)));
    return text;
}

}  // namespace

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    if (!FindWindowRecord(dialog)) return nullptr;
    // The whole 32-bit id is compared: -1 does not find a template's 0xFFFF.
    for (HWND child : ChildrenOf(dialog)) {
        Window* w = FindWindowRecord(child);
        // If several children share an id, the first in the order of ChildrenOf is returned.
        if (w && static_cast<UINT>(w->id) == static_cast<UINT>(id)) return child;
    }
    return nullptr;
}

LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    // A missing item gives 0, which a caller cannot tell from a control that answered 0.
    return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

static BOOL UnguardedSetDlgItemTextW(HWND dialog, int id, LPCWSTR text);

BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    return FailsWithoutMemory(BOOL{FALSE}, [&] { return UnguardedSetDlgItemTextW(dialog, id, text); });
}

static BOOL UnguardedSetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextW(item, text) : FALSE;
}

UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity) {
    // The buffer is emptied before the lookup, so a missing item leaves an empty string instead of
    // the caller's old contents.
    if (buffer && capacity > 0) buffer[0] = 0;
    HWND item = GetDlgItem(dialog, id);
    if (!item || !buffer || capacity <= 0) return 0;
    const int copied = GetWindowTextW(item, buffer, capacity);
    return copied > 0 ? static_cast<UINT>(copied) : 0;
}

static BOOL UnguardedSetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    return FailsWithoutMemory(BOOL{FALSE}, [&] { return UnguardedSetDlgItemInt(dialog, id, value, isSigned); });
}

static BOOL UnguardedSetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    const std::u16string text = FormatDialogNumber(value, isSigned != FALSE);
    SetDlgItemTextW(dialog, id, reinterpret_cast<LPCWSTR>(text.c_str()));
    // Reports success even when there is no such item, as the platform does.
    return TRUE;
}

UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    // Cleared first, so a missing item reports failure. The flag is the only way to tell that
    // failure from a text that really reads 0, and callers may pass null if they do not care.
    if (translated) *translated = FALSE;
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    const DialogNumber number = ParseDialogNumber(NumberTextOf(item), isSigned != FALSE);
    if (translated) *translated = number.translated ? TRUE : FALSE;
    return number.value;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    // A missing control gives 0, the same value as BST_UNCHECKED.
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessageW(item, BM_SETCHECK, check, 0);
    // TRUE says that the control exists; its answer to BM_SETCHECK is ignored.
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) {
    // The low word is the horizontal unit and the high word the vertical one. DialogUnitsToPixelsX
    // and DialogUnitsToPixelsY rely on this order.
    return MAKELONG(platform::font::BaseUnitX(), platform::font::BaseUnitY());
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
    if (!rect || !DialogDataOf(dialog)) return FALSE;
    // Each edge is converted by itself, so a width can differ from the one a template item gets.
    // With a base unit of 6, edges 1 and 2 become 1 and 3, a width of 2, while a template width of
    // 1 becomes 1.
    rect->left = DialogUnitsToPixelsX(rect->left);
    rect->right = DialogUnitsToPixelsX(rect->right);
    rect->top = DialogUnitsToPixelsY(rect->top);
    rect->bottom = DialogUnitsToPixelsY(rect->bottom);
    return TRUE;
}

int WINAPI GetDlgCtrlID(HWND control) {
    Window* w = FindWindowRecord(control);
    // Only a window with a parent has a control id; a top-level window gives 0.
    if (!w || !w->parent) return 0;
    return static_cast<int>(w->id);
}
