// TranslateMessage: a key press that makes a character posts WM_CHAR (WM_SYSCHAR with Alt),
// read with the Shift and Control state of the moment, as a US keyboard layout gives it.
#include "platform/user/window_manager.h"

namespace platform::user {
namespace {

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The character of a key, or 0 when it makes none.
char16_t CharacterOf(UINT vk, bool shift, bool control) {
    if (vk >= 'A' && vk <= 'Z') {
        if (control) return static_cast<char16_t>(vk - 'A' + 1);
        return static_cast<char16_t>(shift ? vk : vk - 'A' + 'a');
    }
    if (control) return 0;
    if (vk >= '0' && vk <= '9') {
        static const char16_t shifted[] = u")!@#$%^&*(";
        return shift ? shifted[vk - '0'] : static_cast<char16_t>(vk);
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<char16_t>(u'0' + (vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE: return u' ';
    case VK_RETURN: return u'\r';
    case VK_BACK: return 0x08;
    case VK_TAB: return u'\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return u'*';
    case VK_ADD: return u'+';
    case VK_SUBTRACT: return u'-';
    case VK_DECIMAL: return u'.';
    case VK_DIVIDE: return u'/';
    case VK_OEM_MINUS: return shift ? u'_' : u'-';
    case VK_OEM_PLUS: return shift ? u'+' : u'=';
    case VK_OEM_COMMA: return shift ? u'<' : u',';
    case VK_OEM_PERIOD: return shift ? u'>' : u'.';
    default: return 0;
    }
}

}  // namespace
}  // namespace platform::user

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    const UINT m = msg->message;
    if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
        using platform::user::CharacterOf;
        using platform::user::Held;
        const bool control = Held(VK_CONTROL) && m == WM_KEYDOWN;
        const char16_t c = CharacterOf(static_cast<UINT>(msg->wParam), Held(VK_SHIFT), control);
        if (c) PostMessageW(msg->hwnd, m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, c, msg->lParam);
    }
    return TRUE;
}
