// The system's window classes (STATIC, EDIT, BUTTON and the dialog class "#32770") and what
// every control does alike: tell its parent, read its own text.
#include "platform/user/controls.h"
#include "platform/user/window_internal.h"

namespace platform::user::controls {

std::u16string WindowTextOf(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::u16string text(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
    const int copied = GetWindowTextW(hwnd, reinterpret_cast<LPWSTR>(text.data()), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

}  // namespace platform::user::controls

namespace platform::user {
namespace {

constexpr int kDialogExtraBytes = 30;  // DLGWINDOWEXTRA: DWL_MSGRESULT and the rest

}  // namespace

void RegisterControlClasses() {
    constexpr UINT kControlStyle = CS_DBLCLKS;
    RegisterSystemClass(u"STATIC", controls::StaticProc, 0, nullptr, 0);
    RegisterSystemClass(u"EDIT", controls::EditProc, kControlStyle, nullptr, 0);
    RegisterSystemClass(u"BUTTON", controls::ButtonProc, kControlStyle, nullptr, 0);
    RegisterSystemClass(u"#32770", DefDlgProcW, 0, nullptr, kDialogExtraBytes);
}

}  // namespace platform::user
