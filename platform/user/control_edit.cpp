// EDIT, single line: text, caret and selection; typing, Backspace, Delete, Home, End and the
// arrows; a click places the caret. Without ES_AUTOHSCROLL it takes no more text than its width
// shows, as the platform's does; with it the text scrolls to keep the caret in view.
#include <algorithm>
#include <memory>

#include "platform/backend.h"
#include "platform/gdi/font.h"
#include "platform/user/controls.h"
#include "platform/user/memory_guard.h"
#include "platform/user/window_internal.h"

namespace platform::user::controls {
namespace {

// Implements a single-line EDIT whose text, selection and scroll position live in an EditState on
// the window record. Typing and deleting go through ReplaceSelection, which tests the result
// against the limits and then calls Changed to clamp the positions, mirror the text into the
// window record, repaint and notify the parent. Caret movement takes the shorter way through
// MoveCaret, which leaves the text alone. TextArea is the one source of geometry, so painting, hit
// testing, scrolling and the width limit agree with each other.
constexpr size_t kDefaultLimit = 30000;
// Stands in for the limit when EM_LIMITTEXT passes 0.
constexpr size_t kNoLimit = 0x7FFFFFFE;
constexpr int kEdgeWidth = 2;  // the sunken edge that WS_BORDER becomes
constexpr int kMargin = 4;     // between the edge and the text, on each side

// Between messages anchor, caret and scroll are at most text.size(). They are unsigned indices of
// UTF-16 units, so code that steps back has to test for 0 first.
struct EditState {
    std::u16string text;
    // The anchor may lie after the caret: anchor 5 and caret 2 select characters 2 to 4. Use
    // SelStart and SelEnd wherever order matters.
    size_t anchor = 0;  // the selection runs from anchor to caret
    size_t caret = 0;
    size_t scroll = 0;  // first character shown
    // Holds for typed input. WM_SETTEXT may store a longer text.
    size_t limit = kDefaultLimit;
    bool edge = false;
    bool focused = false;
    HFONT font = nullptr;

    size_t SelStart() const { return std::min(anchor, caret); }
    size_t SelEnd() const { return std::max(anchor, caret); }
};

// Null until WM_NCCREATE has stored the state. The pointer is borrowed from the window record and
// must be fetched again after calls that may destroy the window.
EditState* StateOf(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w ? static_cast<EditState*>(w->classData.get()) : nullptr;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

// Where text goes, in client coordinates.
RECT TextArea(HWND hwnd, const EditState& s) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // The edge keeps its width at every interface scale; the room beside the text grows with it.
    const int inset = (s.edge ? kEdgeWidth : 0) + kMargin * platform::InterfaceScale();
    const int top = std::max(0, (client.bottom - font::LineHeight()) / 2);
    // The right side is never left of the left side, so a very narrow field gives width 0 and not
    // a negative one. With an edge and scale 2 the inset is 2 + 4 * 2 = 10, so a client 100 wide
    // leaves 10 to 90 for text.
    return RECT{client.left + inset, top, std::max(client.left + inset, client.right - inset), top + font::LineHeight()};
}

// Needs from <= to and from <= text.size(). Otherwise the unsigned difference wraps and the rest
// of the text is measured, or substr throws.
int Width(const std::u16string& text, size_t from, size_t to) {
    return font::TextWidth(std::u16string_view(text).substr(from, to - from));
}

void KeepCaretInView(HWND hwnd, EditState& s) {
    const RECT area = TextArea(hwnd, s);
    const int width = area.right - area.left;
    // Going left, the view jumps straight to the caret. Going right, the loop below drops one
    // character at a time: with characters 8 wide, a width of 80 and the caret at 12, scroll stops
    // at 2, where 10 characters just fit.
    if (s.caret < s.scroll) s.scroll = s.caret;
    while (s.scroll < s.caret && Width(s.text, s.scroll, s.caret) > width) ++s.scroll;
    if (!(StyleOf(hwnd) & ES_AUTOHSCROLL)) s.scroll = 0;
}

// Call it after each change of s.text. The clamps come first because the caret may now lie past
// the end, and KeepCaretInView measures up to it.
void Changed(HWND hwnd, EditState& s, bool notify) {
    s.caret = std::min(s.caret, s.text.size());
    s.anchor = std::min(s.anchor, s.text.size());
    KeepCaretInView(hwnd, s);
    // The window record holds the text too, for whatever reads it there.
    if (Window* w = FindWindowRecord(hwnd)) w->text = s.text;
    InvalidateRect(hwnd, nullptr, TRUE);
    // The notification comes last, since the parent may set the text again or destroy the field in
    // its handler. Callers do not use s after this returns.
    if (notify) NotifyParent(hwnd, EN_CHANGE);
}

// Replaces the selection by `insert`; false (and EN_MAXTEXT) when the result would exceed the
// limit or, without ES_AUTOHSCROLL, the width.
bool ReplaceSelection(HWND hwnd, EditState& s, std::u16string_view insert) {
    // The edit is made on a copy, so a refused one leaves text and selection as they were.
    std::u16string next = s.text;
    const size_t start = s.SelStart();
    next.replace(start, s.SelEnd() - start, insert);
    // A text already over the limit can still be shortened: with limit 5 and 8 characters,
    // deleting one gives 7 and is accepted because it does not grow.
    const bool grows = next.size() > s.text.size();
    bool fits = next.size() <= s.limit || !grows;
    if (fits && grows && !(StyleOf(hwnd) & ES_AUTOHSCROLL)) {
        const RECT area = TextArea(hwnd, s);
        fits = font::TextWidth(next) <= area.right - area.left;
    }
    if (!fits) {
        NotifyParent(hwnd, EN_MAXTEXT);
        return false;
    }
    s.text = std::move(next);
    // The caret ends up behind the inserted text with nothing selected. Replacing characters 1 to
    // 2 of "abcd" by "x" gives "axd" with the caret at 2.
    s.caret = s.anchor = start + insert.size();
    Changed(hwnd, s, true);
    return true;
}

void MoveCaret(HWND hwnd, EditState& s, size_t to) {
    s.caret = std::min(to, s.text.size());
    // GetKeyState is negative while the key is down. Without Shift the anchor follows the caret
    // and the selection vanishes; with Shift the anchor stays and the selection grows or shrinks.
    if (GetKeyState(VK_SHIFT) >= 0) s.anchor = s.caret;
    KeepCaretInView(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void KeyDown(HWND hwnd, EditState& s, WPARAM key) {
    switch (key) {
    case VK_LEFT:
        if (GetKeyState(VK_SHIFT) >= 0 && s.anchor != s.caret) {
            // A plain arrow with a selection only collapses it to the side the arrow points to,
            // and the caret takes no further step.
            MoveCaret(hwnd, s, s.SelStart());
        } else {
            MoveCaret(hwnd, s, s.caret > 0 ? s.caret - 1 : 0);
        }
        break;
    case VK_RIGHT:
        if (GetKeyState(VK_SHIFT) >= 0 && s.anchor != s.caret) {
            MoveCaret(hwnd, s, s.SelEnd());
        } else {
            // May go one past the end; MoveCaret clamps it.
            MoveCaret(hwnd, s, s.caret + 1);
        }
        break;
    case VK_HOME:
        MoveCaret(hwnd, s, 0);
        break;
    case VK_END:
        MoveCaret(hwnd, s, s.text.size());
        break;
    case VK_DELETE:
        if (s.anchor == s.caret) {
            if (s.caret >= s.text.size()) break;
            // Without a selection, Delete selects the character after the caret and then removes
            // it like any other selection. At the end of the text there is nothing to select.
            s.anchor = s.caret + 1;
        }
        ReplaceSelection(hwnd, s, u"");
        break;
    default:
        break;
    }
}

void Char(HWND hwnd, EditState& s, WPARAM wParam) {
    const char16_t c = static_cast<char16_t>(wParam);
    // Backspace arrives here as a character, while Delete comes through KeyDown. With nothing
    // selected it takes the character before the caret as the selection.
    if (c == 0x08) {
        if (s.anchor == s.caret) {
            if (s.caret == 0) return;
            s.anchor = s.caret - 1;
        }
        ReplaceSelection(hwnd, s, u"");
        return;
    }
    // Drops the other control characters, such as Tab (0x09), Enter (0x0D) and the 0x7F that
    // Ctrl+Backspace produces.
    if (c < 0x20 || c == 0x7F) return;
    if ((StyleOf(hwnd) & ES_NUMBER) && (c < u'0' || c > u'9')) return;
    ReplaceSelection(hwnd, s, std::u16string_view(&c, 1));
}

size_t IndexAt(HWND hwnd, const EditState& s, int x) {
    const RECT area = TextArea(hwnd, s);
    int left = area.left;
    for (size_t i = s.scroll; i < s.text.size(); ++i) {
        const int w = font::CharWidth(s.text[i]);
        // The middle of a character decides the side. With the text starting at 6 and characters 8
        // wide, x = 9 gives index 0 and x = 11 gives index 1. A click past the last character
        // gives the end.
        if (x < left + w / 2) return i;
        left += w;
    }
    return s.text.size();
}

// EM_SETSEL: -1 as start removes the selection; -1 (or past the end) as end is the end.
void SetSelection(HWND hwnd, EditState& s, WPARAM start, LPARAM end) {
    // Going through int makes a 32-bit 0xFFFFFFFF count as -1 even where WPARAM has 64 bits.
    const long first = static_cast<long>(static_cast<int>(start));
    const long last = static_cast<long>(static_cast<int>(end));
    if (first < 0) {
        s.anchor = s.caret;
    } else {
        const size_t size = s.text.size();
        s.anchor = std::min(static_cast<size_t>(first), size);
        // The start may be greater than the end: 5 and 2 put the caret at 2 with the anchor at 5.
        s.caret = last < 0 ? size : std::min(static_cast<size_t>(last), size);
    }
    KeepCaretInView(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Paint(HWND hwnd, EditState& s) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    FillSolid(dc, client, enabled ? kWindowColor : kFaceColor);
    if (s.edge) DrawSunkenEdge(dc, client);
    const RECT area = TextArea(hwnd, s);
    const COLORREF textColor = enabled ? kTextColor : kGrayTextColor;
    // Cuts off the part of the selection scrolled out on the left. With scroll 4 and a selection
    // from 2 to 7, only 4 to 7 is drawn, and Width never gets a start before scroll.
    const size_t selStart = std::max(s.SelStart(), s.scroll), selEnd = std::max(s.SelEnd(), s.scroll);
    // Plain text, then the selection drawn over it when the field has the focus.
    int x = area.left;
    font::DrawTextLine(dc, x, area.top, std::u16string_view(s.text).substr(s.scroll), textColor);
    if (s.focused && selEnd > selStart) {
        const int left = area.left + Width(s.text, s.scroll, selStart);
        const int right = left + Width(s.text, selStart, selEnd);
        FillSolid(dc, RECT{left, area.top, right, area.bottom}, kSelectionColor);
        font::DrawTextLine(dc, left, area.top, std::u16string_view(s.text).substr(selStart, selEnd - selStart),
                           kHighlightColor);
    }
    if (s.focused) {
        // The caret is a one-pixel bar drawn with the text, so each caret move has to invalidate
        // the window.
        const int caretX = area.left + Width(s.text, s.scroll, std::max(s.caret, s.scroll));
        FillSolid(dc, RECT{caretX, area.top, caretX + 1, area.bottom}, kTextColor);
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

static LRESULT UnguardedEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DroppedWithoutMemory(hwnd, message, [&] { return UnguardedEditProc(hwnd, message, wParam, lParam); });
}

static LRESULT UnguardedEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        Window* w = FindWindowRecord(hwnd);
        auto cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // FALSE at WM_NCCREATE makes the creation of the window fail.
        if (!w || !cs) return FALSE;
        auto state = std::make_shared<EditState>();
        // A border becomes the sunken edge drawn inside the field.
        if (w->style & WS_BORDER) {
            state->edge = true;
            w->style &= ~static_cast<DWORD>(WS_BORDER);
        }
        // A resource ordinal in place of a name is not a readable pointer, so the field then
        // starts empty.
        if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            for (const WCHAR* p = cs->lpszName; *p; ++p) state->text.push_back(static_cast<char16_t>(*p));
        }
        w->text = state->text;
        w->classData = state;
        return TRUE;
    }
    EditState* s = StateOf(hwnd);
    if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(hwnd, *s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT: {
        // Neither the limit, the width nor ES_NUMBER is applied here, unlike for typed text.
        s->text.clear();
        auto text = reinterpret_cast<LPCWSTR>(lParam);
        if (text) {
            for (const WCHAR* p = text; *p; ++p) s->text.push_back(static_cast<char16_t>(*p));
        }
        s->anchor = s->caret = s->scroll = 0;
        Changed(hwnd, *s, true);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || wParam == 0) return 0;
        // wParam counts the terminator: "hello" with 4 gives "hel" and returns 3. The test for 0
        // above keeps the subtraction from wrapping.
        const size_t count = std::min(s->text.size(), static_cast<size_t>(wParam) - 1);
        std::copy_n(s->text.data(), count, reinterpret_cast<char16_t*>(buffer));
        buffer[count] = 0;
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(s->text.size());
    case WM_CHAR:
        Char(hwnd, *s, wParam);
        return 0;
    case WM_KEYDOWN:
        KeyDown(hwnd, *s, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        if (GetFocus() != hwnd) SetFocus(hwnd);
        // SetFocus has notified the parent by now, and its handler may have destroyed the field.
        if ((s = StateOf(hwnd)) == nullptr) return 0;
        s->caret = IndexAt(hwnd, *s, static_cast<short>(LOWORD(lParam)));
        // A click with Shift held keeps the anchor and so extends the selection to the clicked
        // place.
        if (!(wParam & MK_SHIFT)) s->anchor = s->caret;
        KeepCaretInView(hwnd, *s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        s->focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_GETSEL: {
        const DWORD start = static_cast<DWORD>(s->SelStart()), end = static_cast<DWORD>(s->SelEnd());
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
        // The return value has 16 bits for each end, so 70000 is reported as 65535. The pointers
        // receive the full values.
        return MAKELRESULT(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
    }
    case EM_SETSEL:
        SetSelection(hwnd, *s, wParam, lParam);
        return 0;
    case EM_LIMITTEXT:
        s->limit = wParam == 0 ? kNoLimit : static_cast<size_t>(wParam);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(s->limit);
    case WM_GETDLGCODE:
        // Keeps the arrows and characters from the dialog's own keyboard handling. Tab is not
        // asked for, so it still moves between controls.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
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
