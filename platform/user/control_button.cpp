// BUTTON: push buttons (the default one framed thicker) and check boxes. A click is a press and a
// release inside; Space presses too. BN_CLICKED goes to the parent.
#include <memory>

#include "platform/gdi/font.h"
#include "platform/user/controls.h"
#include "platform/user/memory_guard.h"
#include "platform/user/window_internal.h"

namespace platform::user::controls {
namespace {

// Implements the BUTTON window procedure over a ButtonState that is created at WM_NCCREATE and
// hangs on the window record. Mouse and keyboard messages change the pushed look through
// SetPushed, and a completed press ends in Click, which flips an automatic check box and then
// notifies the parent. Paint reads the same state and picks the push button or the check box
// drawing by the style bits. Handlers that can run other code, such as SetFocus or Click, either
// fetch the state again afterwards or touch it no more.
constexpr UINT kStatePushed = 0x0004;  // BST_PUSHED
constexpr UINT kStateFocus = 0x0008;   // BST_FOCUS
constexpr int kCheckBoxSize = 13;

struct ButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;    // drawn pressed
    bool tracking = false;  // the left button went down on it
    // Set by the first WM_KEYDOWN of Space, so that key repeat changes nothing. WM_KEYUP clicks
    // only when it is set.
    bool spaceDown = false;
    bool focused = false;
    HFONT font = nullptr;
};

// Gives null for an unknown handle and before WM_NCCREATE has stored the state. The cast is
// unchecked and relies on this window procedure being the one that filled classData. The pointer
// is borrowed from the window record, so it must not be kept across a call that may destroy the
// window.
ButtonState* StateOf(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w ? static_cast<ButtonState*>(w->classData.get()) : nullptr;
}

// The style is read afresh each time because BM_SETSTYLE can change the type of a living button.
DWORD TypeOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK; }
bool IsCheckBox(DWORD type) { return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX; }

void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
    // Dragging sends many WM_MOUSEMOVE messages, and only a real change of look should cause a
    // repaint.
    if (s.pushed == pushed) return;
    s.pushed = pushed;
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Click(HWND hwnd) {
    if (TypeOf(hwnd) == BS_AUTOCHECKBOX) {
        if (ButtonState* s = StateOf(hwnd)) {
            s->check = s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
    }
    // The notification comes after the flip, so a parent that asks with BM_GETCHECK in its handler
    // sees the new value.
    NotifyParent(hwnd, BN_CLICKED);
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // The coordinates are signed 16-bit values. With the mouse captured, a point 5 pixels left of
    // the button arrives as 0xFFFB and must become -5, not 65531.
    const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return PtInRect(&client, p) != FALSE;
}

void PaintPushButton(HWND hwnd, HDC dc, const ButtonState& s, const RECT& client) {
    FillSolid(dc, client, kFaceColor);
    RECT r = client;
    const bool isDefault = TypeOf(hwnd) == BS_DEFPUSHBUTTON;
    FrameSolid(dc, r, kTextColor, isDefault ? 2 : 1);
    // The bevel, and the focus dots after it, are laid inside the frame, so a default button has
    // them one pixel further in.
    Deflate(r, isDefault ? 2 : 1);
    if (s.pushed) {
        FrameSolid(dc, r, kShadowColor, 1);
    } else {
        // The highlight stops one pixel short of the right and bottom edges, which leaves the top
        // right and bottom left corners to the shadow.
        FillSolid(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, kHighlightColor);
        FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, kHighlightColor);
        FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, kShadowColor);
        FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, kShadowColor);
    }
    const Label label = ParseLabel(WindowTextOf(hwnd), true);
    const int width = font::TextWidth(label.text);
    const int shift = s.pushed ? 1 : 0;
    // The client area starts at 0, so its right edge is its width. A text 31 wide in 75 starts at
    // (75 - 31) / 2 = 22, or at 23 while pushed, which makes the label sink with the button.
    const int x = (client.right - width) / 2 + shift;
    const int y = (client.bottom - font::LineHeight()) / 2 + shift;
    DrawLabelLine(dc, x, y, label, LineSpan{0, label.text.size()}, IsWindowEnabled(hwnd) ? kTextColor : kGrayTextColor);
    if (s.focused) {
        RECT focus = r;
        Deflate(focus, 2);
        DrawFocusDots(dc, focus);
    }
}

void PaintCheckBox(HWND hwnd, HDC dc, const ButtonState& s, const RECT& client) {
    FillSolid(dc, client, kFaceColor);
    // The box is centred in the height: with 20 pixels it runs from (20 - 13) / 2 = 3 to 16.
    const int top = (client.bottom - kCheckBoxSize) / 2;
    const RECT box{0, top, kCheckBoxSize, top + kCheckBoxSize};
    FillSolid(dc, box, s.pushed ? kFaceColor : kWindowColor);
    DrawSunkenEdge(dc, box);
    if (s.check == BST_CHECKED) {
        // A tick of three short strokes down and five up.
        for (int i = 0; i < 7; ++i) {
            const int x = box.left + 3 + i;
            // For i from 0 to 6 the strokes start 5, 6, 7, 8, 7, 6 and 5 pixels below the top of
            // the box. Each is 3 high, so the lowest pixel is in row 10 of 13.
            const int y = box.top + (i < 3 ? 5 + i : 9 - (i - 2));
            FillSolid(dc, RECT{x, y, x + 1, y + 3}, kTextColor);
        }
    }
    const Label label = ParseLabel(WindowTextOf(hwnd), true);
    const int x = kCheckBoxSize + 4;
    const int y = (client.bottom - font::LineHeight()) / 2;
    DrawLabelLine(dc, x, y, label, LineSpan{0, label.text.size()}, IsWindowEnabled(hwnd) ? kTextColor : kGrayTextColor);
    if (s.focused) {
        DrawFocusDots(dc, RECT{x - 1, y, x + font::TextWidth(label.text) + 1, y + font::LineHeight()});
    }
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    if (ButtonState* s = StateOf(hwnd)) {
        if (IsCheckBox(TypeOf(hwnd))) {
            PaintCheckBox(hwnd, dc, *s, client);
        } else {
            PaintPushButton(hwnd, dc, *s, client);
        }
    }
    // Reached even when there is no state, since each successful BeginPaint needs its EndPaint.
    EndPaint(hwnd, &ps);
}

}  // namespace

static LRESULT UnguardedButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DroppedWithoutMemory(hwnd, message, [&] { return UnguardedButtonProc(hwnd, message, wParam, lParam); });
}

static LRESULT UnguardedButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // The state must exist before the other messages come. Until then the check below passes
        // them to DefWindowProcW.
        if (Window* w = FindWindowRecord(hwnd)) w->classData = std::make_shared<ButtonState>();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    ButtonState* s = StateOf(hwnd);
    if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Both painters fill the whole client area first, so a separate erase would only add
        // flicker.
        return 1;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second press of a fast pair arrives as a double click.
    // Treating it as a press makes both clicks count.
    case WM_LBUTTONDBLCLK:
        if (GetFocus() != hwnd) SetFocus(hwnd);
        // SetFocus sends messages to this window and to the one losing the focus, and their
        // handlers may destroy the button. The old pointer is therefore not used again.
        if ((s = StateOf(hwnd)) == nullptr) return 0;
        // Without the capture, moves and the release outside the button would go to other windows
        // and tracking would never end.
        SetCapture(hwnd);
        s->tracking = true;
        SetPushed(hwnd, *s, true);
        return 0;
    case WM_MOUSEMOVE:
        if (s->tracking) SetPushed(hwnd, *s, Inside(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP: {
        if (!s->tracking) return 0;
        s->tracking = false;
        const bool inside = Inside(hwnd, lParam);
        SetPushed(hwnd, *s, false);
        if (GetCapture() == hwnd) ReleaseCapture();
        // Last on purpose: the parent may destroy the button while handling BN_CLICKED, and s is
        // not touched afterwards.
        if (inside) Click(hwnd);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !s->spaceDown) {
            s->spaceDown = true;
            SetPushed(hwnd, *s, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && s->spaceDown) {
            s->spaceDown = false;
            SetPushed(hwnd, *s, false);
            Click(hwnd);
        }
        return 0;
    case WM_SETFOCUS:
        s->focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        // Losing the focus cancels a press in progress, so a later release of Space or of the
        // mouse button does not click.
        s->spaceDown = false;
        s->tracking = false;
        s->pushed = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ENABLE:
    case WM_SETTEXT: {
        // Only WM_SETTEXT needs the default handling, which must store the text before the repaint
        // reads it.
        const LRESULT result = message == WM_SETTEXT ? DefWindowProcW(hwnd, message, wParam, lParam) : 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case BM_CLICK:
        if (IsWindowEnabled(hwnd)) Click(hwnd);
        return 0;
    case BM_GETCHECK:
        return IsCheckBox(TypeOf(hwnd)) ? s->check : BST_UNCHECKED;
    case BM_SETCHECK:
        if (IsCheckBox(TypeOf(hwnd))) {
            s->check = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case BM_GETSTATE:
        // The check value takes the low bits and the two flags lie above it: checked and focused
        // gives 1 | 8 = 9.
        return static_cast<LRESULT>(s->check | (s->pushed ? kStatePushed : 0) | (s->focused ? kStateFocus : 0));
    case BM_SETSTATE:
        // Changes the look only. No click follows, and neither tracking nor spaceDown is set.
        SetPushed(hwnd, *s, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        Window* w = FindWindowRecord(hwnd);
        if (!w) return 0;
        // Only the type bits are replaced, so the remaining style bits, such as WS_VISIBLE,
        // survive whatever wParam holds.
        w->style = (w->style & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_GETDLGCODE: {
        const DWORD type = TypeOf(hwnd);
        // The dialog manager uses these codes to tell which buttons can take or give up the role
        // of default button.
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    }
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::user::controls
