// DefWindowProcW: the platform's default handling of the messages the system sends.
#include "platform/user/memory_guard.h"
#include "platform/user/window_manager.h"

namespace platform::user {
namespace {

constexpr UINT kSysCommandMask = 0xFFF0;  // the low four bits of a system command are the system's

// Answers 1 only after filling the client area. A class without a background brush gives 0, which
// tells the sender that nothing was erased.
LRESULT EraseBackground(HWND hwnd, HDC dc) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->windowClass->background) return 0;
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, w->windowClass->background);
    return 1;
}

LRESULT SetClassCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    // The parent may decide for its children.
    if (w->parent && SendMessageW(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    // The parent's handler may have destroyed this window during the send, so its record is looked
    // up again before use.
    if ((w = FindWindowRecord(hwnd)) == nullptr) return FALSE;
    // FALSE even when the class cursor was set, as Wine answers.
    if (LOWORD(lParam) == HTCLIENT && w->windowClass->cursor) SetCursor(w->windowClass->cursor);
    return FALSE;
}

// A parent that hands the message on to DefWindowProcW asks its own parent in turn, so the
// question climbs the chain. The first nonzero answer wins.
LRESULT MouseActivate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowRecord(hwnd);
    if (w && w->parent) {
        if (LRESULT parent = SendMessageW(w->parent, WM_MOUSEACTIVATE, wParam, lParam)) return parent;
    }
    return MA_ACTIVATE;
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

static LRESULT UnguardedDefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DroppedWithoutMemory(hwnd, message, [&] { return UnguardedDefWindowProcW(hwnd, message, wParam, lParam); });
}

static LRESULT UnguardedDefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!FindWindowRecord(hwnd)) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // A name that passes IS_INTRESOURCE is a small integer stored in the pointer, not text,
        // and reading it as a string would touch an invalid address.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) DefaultSetText(hwnd, cs->lpszName);
        return TRUE;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    // In the high word of lParam, 0x2000 is bit 29 of the whole value, which is set while Alt is
    // held down.
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the window it is pressed in, by a posted command as Wine does it.
        if (wParam == VK_F4 && (HIWORD(lParam) & 0x2000)) PostMessageW(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // Masking lets 0xF063 match SC_CLOSE (0xF060). WM_CLOSE is sent, not handled here
        // directly, so the window's own procedure can refuse to close.
        if ((wParam & kSysCommandMask) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        // The BeginPaint and EndPaint pair validates the update region. Without it the system
        // would keep producing WM_PAINT for this window.
        if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_SETCURSOR:
        return SetClassCursor(hwnd, wParam, lParam);
    case WM_NCACTIVATE:
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
        return 0;
    case WM_SETTEXT:
        return DefaultSetText(hwnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
        return DefaultGetText(hwnd, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH:
        return DefaultGetTextLength(hwnd);
    case WM_MOUSEACTIVATE:
        return MouseActivate(hwnd, wParam, lParam);
    case WM_NCHITTEST:
        return HTCLIENT;
    default:
        return 0;
    }
}
