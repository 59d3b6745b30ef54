// DialogBoxParamW: a modal dialog from a classic template in the resources, and the modal loop
// that dialogs and message boxes share.
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/resources_internal.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_template.h"
#include "platform/user/memory_guard.h"
#include "platform/user/window_internal.h"

namespace platform::user::dlg {
namespace {

// A class or text field as CreateWindowExW takes it; an ordinal text stays 0xFFFF and the ordinal,
// which is how an icon static learns its icon.
class FieldArgument {
public:
    // Fills either text_ or atom_. A missing field becomes an empty string, not a null pointer.
    explicit FieldArgument(const NameOrOrdinal& field, bool isClass) {
        switch (field.kind) {
        case NameOrOrdinal::Kind::None:
            text_ = {0};
            break;
        case NameOrOrdinal::Kind::Ordinal:
            // An ordinal that ItemClassName can name is passed as that name, and one it cannot
            // name is passed on as an integer atom.
            if (isClass) {
                const std::u16string name = ItemClassName(field);
                if (name.empty()) {
                    atom_ = MAKEINTRESOURCEW(field.ordinal);
                } else {
                    text_.assign(name.begin(), name.end());
                    text_.push_back(0);
                }
            } else {
                // Ordinal 5 becomes the three words 0xFFFF, 5, 0.
                text_ = {0xFFFF, field.ordinal, 0};
            }
            break;
        case NameOrOrdinal::Kind::Name:
            text_.assign(field.name.begin(), field.name.end());
            text_.push_back(0);
            break;
        }
    }
    // The pointer may lead into text_, so the object has to outlive the call that uses the result.
    // That is why callers keep it in a named local.
    LPCWSTR Get() const { return atom_ ? atom_ : reinterpret_cast<LPCWSTR>(text_.data()); }

private:
    std::vector<WORD> text_;
    LPCWSTR atom_ = nullptr;
};

// Sizes are converted apart from positions, so equal sizes in the template stay equal in pixels.
// With a base unit of 6, x = 1 and cx = 1 give left 1 and right 2, while converting 1 + 1 at once
// would put right at 3.
RECT PixelRect(short x, short y, short cx, short cy) {
    const int left = DialogUnitsToPixelsX(x), top = DialogUnitsToPixelsY(y);
    return RECT{left, top, left + DialogUnitsToPixelsX(cx), top + DialogUnitsToPixelsY(cy)};
}

// Stops at the first control that cannot be created and leaves the earlier ones in place; the
// caller destroys them together with the dialog.
bool CreateItems(HWND dialog, HINSTANCE instance, const DialogTemplate& tmpl, DialogData& data, HFONT font) {
    for (const DialogItemTemplate& item : tmpl.items) {
        const FieldArgument className(item.className, true);
        const FieldArgument text(item.text, false);
        const RECT r = PixelRect(item.x, item.y, item.cx, item.cy);
        LPVOID creationData = item.creationData.empty() ? nullptr : const_cast<uint8_t*>(item.creationData.data());
        // WS_CHILD is added whatever the template says, because the menu argument carries a
        // control id only for a child window.
        HWND control = CreateWindowExW(item.exStyle, className.Get(), text.Get(), item.style | WS_CHILD, r.left, r.top,
                                       r.right - r.left, r.bottom - r.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, creationData);
        if (!control) return false;
        if (font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const bool isButton = platform::text::EqualsIgnoreCase(ItemClassName(item.className), u"BUTTON");
        // The first default push button in template order with a nonzero id sets defId, and later
        // ones do not replace it.
        if (isButton && data.defId == 0 && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) data.defId = item.id;
    }
    return true;
}

// Creates the dialog, hidden, with its controls, and sends WM_INITDIALOG. Null when the template's
// class is unknown or a control cannot be created.
HWND CreateDialogWindow(HINSTANCE instance, const DialogTemplate& tmpl, HWND owner, DLGPROC proc, LPARAM param,
                        bool& focusFirst) {
    // Hiding the window keeps the user from seeing it while controls are added and WM_INITDIALOG
    // runs. RunModal shows it afterwards.
    const DWORD style = tmpl.style & ~static_cast<DWORD>(WS_VISIBLE);
    const DWORD exStyle = tmpl.exStyle | ((style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    // The template places the client area, relative to the owner's client area.
    RECT rect = PixelRect(tmpl.x, tmpl.y, tmpl.cx, tmpl.cy);
    if (owner && !(style & DS_ABSALIGN)) {
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        OffsetRect(&rect, origin.x, origin.y);
    }
    // CreateWindowExW takes the outer rectangle, so the client rectangle is grown by the frame.
    // With insets of 3 at the left and 22 at the top, a client corner at (100, 100) needs a window
    // corner at (97, 78).
    const RECT insets = NonClientInsets(style, exStyle);
    rect.left -= insets.left;
    rect.top -= insets.top;
    rect.right += insets.right;
    rect.bottom += insets.bottom;

    auto data = std::make_shared<DialogData>();
    data->proc = proc;
    NameOrOrdinal standardClass{NameOrOrdinal::Kind::Name, 0, u"#32770"};
    const FieldArgument className(tmpl.className.kind == NameOrOrdinal::Kind::None ? standardClass : tmpl.className, true);
    const std::u16string title = tmpl.title;
    // WM_NCCREATE arrives inside CreateWindowExW, so the data must be pending before the call. It
    // is cleared afterwards so that a dialog created later cannot pick it up.
    SetPendingDialogData(data);
    HWND dialog = CreateWindowExW(exStyle, className.Get(), reinterpret_cast<LPCWSTR>(title.c_str()), style, rect.left,
                                  rect.top, rect.right - rect.left, rect.bottom - rect.top, owner, nullptr, instance,
                                  nullptr);
    SetPendingDialogData(nullptr);
    if (!dialog) return nullptr;
    if (!DialogDataOf(dialog)) AttachDialogData(dialog, data);

    HFONT font = nullptr;
    // The style bit only decides whether a font is set at all; the font used is the stock system
    // font, whatever the template names.
    if (style & DS_SETFONT) {
        font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
        SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (!CreateItems(dialog, instance, tmpl, *data, font)) {
        DestroyWindow(dialog);
        return nullptr;
    }
    // This is null when the dialog has no usable tab stop, and WM_INITDIALOG then gets a null
    // wParam.
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    const LRESULT init = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    // The dialog procedure may have destroyed the window while handling WM_INITDIALOG.
    if (!IsWindow(dialog)) return nullptr;
    // A nonzero answer asks the dialog manager to set the focus; zero means the procedure has
    // placed it itself.
    focusFirst = init != 0;
    return dialog;
}

}  // namespace

INT_PTR RunModal(HWND dialog, HWND owner, int filterCode, bool focusFirstTabStop) {
    // Held to the end: the dialog procedure may destroy the window.
    const std::shared_ptr<DialogData> data = SharedDialogDataOf(dialog);
    if (!data) return -1;
    // EndDialog may already have been called during WM_INITDIALOG. The dialog is then never shown,
    // the loop is skipped and the stored result is returned.
    if (!data->ended) {
        // An owner that was already disabled is not recorded, so it stays disabled when this
        // dialog ends.
        if (owner && IsWindowEnabled(owner)) {
            EnableWindow(owner, FALSE);
            data->disabledOwner = owner;
        }
        // A dialog box is shown whatever its template's style says.
        ShowWindow(dialog, SW_SHOWNORMAL);
        // Showing the window runs its handlers, which may call EndDialog, so the flag is tested
        // again.
        if (focusFirstTabStop && !data->ended) SetDialogFocus(dialog, GetNextDlgTabItem(dialog, nullptr, FALSE));
    }
    while (!data->ended && IsWindow(dialog)) {
        MSG msg{};
        // No window filter is given, so the thread's other windows keep getting their messages
        // while the dialog is up.
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT is meant for the outer loop too, so it is posted again with the same exit
            // code.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1) break;
        if (CallMsgFilterW(&msg, filterCode)) continue;
        // IsDialogMessageW dispatches the messages it accepts, so only those it refuses are
        // dispatched here. Otherwise a message would be delivered twice.
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // The owner is enabled before the dialog is destroyed, because the system would not activate a
    // disabled owner and another window could come to the front. The field is cleared first, so
    // handlers run by EnableWindow see nothing left to enable.
    if (HWND disabled = data->disabledOwner) {
        data->disabledOwner = nullptr;
        EnableWindow(disabled, TRUE);
    }
    if (IsWindow(dialog)) DestroyWindow(dialog);
    // A loop ended without EndDialog (WM_QUIT) gives IDOK, as the platform's does.
    return data->ended ? data->result : IDOK;
}

}  // namespace platform::user::dlg

using namespace platform::user;
using namespace platform::user::dlg;

static INT_PTR UnguardedDialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param);

INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    return FailsWithoutMemory(INT_PTR{-1}, [&] { return UnguardedDialogBoxParamW(instance, templateName, owner, proc, param); });
}

static INT_PTR UnguardedDialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    // The template is found and parsed before the owner is checked, so a missing template gives -1
    // even when the owner is invalid as well.
    if (!platform::res::FindResourceBytes(instance, MAKEINTRESOURCEW(platform::res::kDialog), templateName, &bytes,
                                          &size)) {
        return -1;
    }
    const auto tmpl = ParseDialogTemplate(bytes, size);
    if (!tmpl) return -1;
    // An invalid owner gives 0, not -1, as documented.
    if (owner && !IsWindow(owner)) return 0;
    // A child window passed as owner is replaced by its top-level window, which is the one
    // RunModal disables.
    HWND topOwner = owner ? TopLevelOf(owner) : nullptr;
    bool focusFirst = false;
    HWND dialog = CreateDialogWindow(instance, *tmpl, topOwner, proc, param, focusFirst);
    if (!dialog) return -1;
    return RunModal(dialog, topOwner, MSGF_DIALOGBOX, focusFirst);
}
