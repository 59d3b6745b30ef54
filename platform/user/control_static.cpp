// STATIC: a label, word-wrapped in its rectangle with its mnemonic marks, or an icon.
#include <memory>

#include "platform/gdi/font.h"
#include "platform/user/controls.h"
#include "platform/user/memory_guard.h"
#include "platform/user/window_internal.h"

namespace platform::user::controls {
namespace {

// Implements the STATIC window procedure, which shows either wrapped text or an icon, as the low
// style bits decide. At WM_NCCREATE it stores a StaticState on the window record and, for an icon,
// loads it from the name given to the window. WM_CREATE then fits the window to that icon. Text is
// not kept here: Paint reads it from the window each time, so WM_SETTEXT and WM_ENABLE need only
// cause a repaint.
constexpr DWORD kTypeMask = 0x1F;
constexpr int kIconSize = 32;

struct StaticState {
    // Null when no icon was found or the type is not SS_ICON. STM_SETICON replaces it without
    // destroying the old one.
    HICON icon = nullptr;
    HFONT font = nullptr;
};

// Null for an unknown handle and before WM_NCCREATE has stored the state, so callers test it.
StaticState* StateOf(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w ? static_cast<StaticState*>(w->classData.get()) : nullptr;
}

DWORD TypeOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & kTypeMask; }

// An icon static names its icon by the window text: a resource name, or 0xFFFF and an ordinal as a
// dialog template gives it.
HICON LoadNamedIcon(const CREATESTRUCTW& cs) {
    if (cs.lpszName == nullptr) return nullptr;
    // Has to come before any look at the characters, because an ordinal in the pointer value
    // cannot be dereferenced.
    if (IS_INTRESOURCE(cs.lpszName)) return LoadIconW(cs.hInstance, cs.lpszName);
    // The unit after the 0xFFFF mark is the ordinal: 0xFFFF followed by 101 loads icon 101.
    if (static_cast<WORD>(cs.lpszName[0]) == 0xFFFF) return LoadIconW(cs.hInstance, MAKEINTRESOURCEW(cs.lpszName[1]));
    if (cs.lpszName[0] == 0) return nullptr;
    return LoadIconW(cs.hInstance, cs.lpszName);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    FillSolid(dc, client, kFaceColor);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    const DWORD type = style & kTypeMask;
    if (type == SS_ICON) {
        if (StaticState* s = StateOf(hwnd); s && s->icon) DrawIcon(dc, 0, 0, s->icon);
    } else if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
        // With SS_NOPREFIX an ampersand is ordinary text and marks no mnemonic.
        const Label label = ParseLabel(WindowTextOf(hwnd), !(style & SS_NOPREFIX));
        const COLORREF color = IsWindowEnabled(hwnd) ? kTextColor : kGrayTextColor;
        int y = 0;
        for (const LineSpan& span : WrapLines(label.text, client.right)) {
            // Lines that start below the client area are skipped. One that starts inside it is
            // still drawn, even if its lower part does not fit.
            if (y >= client.bottom) break;
            const int width = font::TextWidth(std::u16string_view(label.text).substr(span.start, span.length));
            int x = 0;
            if (type == SS_CENTER) x = (client.right - width) / 2;
            if (type == SS_RIGHT) x = client.right - width;
            DrawLabelLine(dc, x, y, label, span, color);
            y += font::LineHeight();
        }
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

static LRESULT UnguardedStaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DroppedWithoutMemory(hwnd, message, [&] { return UnguardedStaticProc(hwnd, message, wParam, lParam); });
}

static LRESULT UnguardedStaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        Window* w = FindWindowRecord(hwnd);
        auto cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (!w || !cs) return FALSE;
        auto state = std::make_shared<StaticState>();
        // The type comes from the creation data here. The name of an icon static says which icon
        // to load and is not a text to show, so this branch returns without the default handling.
        if ((static_cast<DWORD>(cs->style) & kTypeMask) == SS_ICON) {
            state->icon = LoadNamedIcon(*cs);
            w->classData = state;
            return TRUE;
        }
        w->classData = state;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_CREATE:
        // An icon static takes the size of its icon.
        if (TypeOf(hwnd) == SS_ICON) {
            if (StaticState* s = StateOf(hwnd); s && s->icon) {
                RECT r{};
                GetWindowRect(hwnd, &r);
                POINT p{r.left, r.top};
                // GetWindowRect gives screen coordinates, but MoveWindow expects a child's
                // position in its parent's client area. Without the conversion the icon would
                // shift by the parent's place on the screen.
                ScreenToClient(GetParent(hwnd), &p);
                MoveWindow(hwnd, p.x, p.y, SystemIconSize(), SystemIconSize(), FALSE);
            }
        }
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // painted with the text
    case WM_SETTEXT: {
        // The default handling stores the new text, which Paint later reads back, so it runs
        // before the repaint is asked for.
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case STM_SETICON: {
        StaticState* s = StateOf(hwnd);
        if (!s) return 0;
        HICON previous = s->icon;
        s->icon = reinterpret_cast<HICON>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        // The previous icon goes back to the caller, who may still have to destroy it. The window
        // keeps its size.
        return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETICON: {
        StaticState* s = StateOf(hwnd);
        return s ? reinterpret_cast<LRESULT>(s->icon) : 0;
    }
    case WM_SETFONT:
        // The handle is kept for WM_GETFONT to return. A low word other than 0 in lParam asks for
        // a repaint.
        if (StaticState* s = StateOf(hwnd)) s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: {
        StaticState* s = StateOf(hwnd);
        return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    }
    case WM_GETDLGCODE:
        // Tells the dialog manager that this is a label, which takes no keyboard input.
        return DLGC_STATIC;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::user::controls
