// MessageBoxW and MessageBoxA: a "#32770" window as large as its text, lines split at '\n', with
// an OK button centred below. Owned by its owner, which stays disabled while it is open; its
// loop calls the message filter with MSGF_MESSAGEBOX. OK, Enter, Escape and the close box all
// close it with IDOK.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/gdi/font.h"
#include "platform/kernel/codepage.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/memory_guard.h"
#include "platform/user/window_internal.h"

namespace platform::user::dlg {
namespace {

// The layout at interface scale 1.
constexpr int kMargin = 16;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 12;
// The label's id matches neither IDOK nor IDCANCEL, so a WM_COMMAND carrying it would not close
// the box.
constexpr int kTextId = 0xFFFF;

// TRUE for WM_INITDIALOG leaves the focus to the control passed in wParam, here the button; FALSE
// leaves a message to the default dialog handling.
INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        // The only button is OK, so Escape and the close box give IDOK too.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(box, IDOK);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// Copies unit by unit up to the terminator, since WCHAR and char16_t are distinct types. Null
// gives an empty string.
std::u16string FromWide(LPCWSTR text) {
    std::u16string out;
    if (text) {
        for (const WCHAR* p = text; *p; ++p) out.push_back(static_cast<char16_t>(*p));
    }
    return out;
}

// Gives the widest line's width and the height of all lines. The loop runs while start is at most
// the size, so an empty text still counts as one line and a trailing '\n' adds an empty one:
// "ab\n" breaks at 2, takes a second line from 3 and stops at 4. A '\r' before the break is left
// out of the width.
SIZE TextExtent(const std::u16string& text) {
    int width = 0, lines = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        size_t contentEnd = end;
        if (contentEnd > start && text[contentEnd - 1] == u'\r') --contentEnd;
        width = std::max(width, font::TextWidth(std::u16string_view(text).substr(start, contentEnd - start)));
        ++lines;
        start = end + 1;
    }
    return SIZE{width, lines * font::LineHeight()};
}

}  // namespace
}  // namespace platform::user::dlg

using namespace platform::user;
using namespace platform::user::dlg;

static int UnguardedMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption);

// The type is ignored, so any flags give the same OK box. When memory runs out in the call below,
// the result is 0.
int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT) {
    return FailsWithoutMemory(0, [&] { return UnguardedMessageBoxW(owner, text, caption); });
}

static int UnguardedMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption) {
    if (owner && !IsWindow(owner)) return 0;
    // The owner may be a child window; its top-level window owns the box and is the one handed to
    // RunModal.
    HWND topOwner = owner ? TopLevelOf(owner) : nullptr;
    const std::u16string body = FromWide(text);
    // Only a null caption becomes "Error"; an empty one stays empty.
    const std::u16string title = caption ? FromWide(caption) : std::u16string(u"Error");
    const SIZE extent = TextExtent(body);
    const int scale = platform::InterfaceScale();
    const int margin = kMargin * scale, buttonWidth = kButtonWidth * scale, buttonHeight = kButtonHeight * scale;
    // At scale 1, a text 200 wide and 16 high gives a client area of 232 by 88, with the button at
    // x 76 and y 48.
    const int clientWidth = std::max<int>(extent.cx, buttonWidth) + 2 * margin;
    const int clientHeight = margin + extent.cy + margin + buttonHeight + kButtonGap * scale;

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const DWORD exStyle = WS_EX_DLGMODALFRAME;
    const RECT insets = NonClientInsets(style, exStyle);
    const int width = clientWidth + insets.left + insets.right;
    const int height = clientHeight + insets.top + insets.bottom;
    SIZE screen{640, 480};
    if (platform::Backend* backend = platform::CurrentBackend()) screen = backend->ScreenSize();
    // Centred on the screen, but a box larger than the screen starts at 0, which keeps its top
    // left corner in view.
    const int x = std::max<int>(0, (screen.cx - width) / 2), y = std::max<int>(0, (screen.cy - height) / 2);

    auto data = std::make_shared<DialogData>();
    data->proc = MessageBoxProc;
    data->defId = IDOK;
    data->font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    SetPendingDialogData(data);
    HWND box = CreateWindowExW(exStyle, L"#32770", reinterpret_cast<LPCWSTR>(title.c_str()), style, x, y, width, height,
                               topOwner, nullptr, nullptr, nullptr);
    // Cleared once the box is made, so that a later dialog window cannot pick up this box's data.
    SetPendingDialogData(nullptr);
    if (!box) return 0;
    if (!DialogDataOf(box)) AttachDialogData(box, data);

    HWND label = CreateWindowExW(0, L"STATIC", reinterpret_cast<LPCWSTR>(body.c_str()),
                                 WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, margin, margin, extent.cx + 1,
                                 extent.cy, box, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTextId)), nullptr, nullptr);
    HWND button = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                  (clientWidth - buttonWidth) / 2, margin + extent.cy + margin, buttonWidth,
                                  buttonHeight, box, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDOK)), nullptr,
                                  nullptr);
    if (!label || !button) {
        DestroyWindow(box);
        return 0;
    }
    // Sent by hand once both children exist, because the button goes along as the control to
    // focus.
    SendMessageW(box, WM_INITDIALOG, reinterpret_cast<WPARAM>(button), 0);
    if (!IsWindow(box)) return 0;
    const INT_PTR result = RunModal(box, topOwner, MSGF_MESSAGEBOX, true);
    return static_cast<int>(result);
}

// Converts both strings and passes a null caption on as null, so that MessageBoxW can still choose
// "Error"; a null text becomes empty.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const std::u16string wideText = platform::text::FromAnsi(text ? text : "");
    const std::u16string wideCaption = caption ? platform::text::FromAnsi(caption) : std::u16string();
    return MessageBoxW(owner, reinterpret_cast<LPCWSTR>(wideText.c_str()),
                       caption ? reinterpret_cast<LPCWSTR>(wideCaption.c_str()) : nullptr, type);
}
