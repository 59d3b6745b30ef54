// The system's control classes (STATIC, EDIT, BUTTON) and what they share: the colours of the
// classic grey look, pixel drawing on the window's surface, label marks and line wrapping.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32.h"

namespace platform::user::controls {

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

constexpr COLORREF kFaceColor = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kShadowColor = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kHighlightColor = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kTextColor = RGB(0, 0, 0);
constexpr COLORREF kGrayTextColor = kShadowColor;
constexpr COLORREF kWindowColor = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kSelectionColor = RGB(0, 0, 0x80);

// Moves every side of a rectangle inwards.
void Deflate(RECT& rect, int inset);

// Drawing in a DC's logical coordinates, clipped to the DC; no GDI objects are made.
void FillSolid(HDC dc, const RECT& rect, COLORREF color);
void FrameSolid(HDC dc, const RECT& rect, COLORREF color, int thickness);
void DrawFocusDots(HDC dc, const RECT& rect);
// The sunken two-pixel edge of an edit field, inside `rect`.
void DrawSunkenEdge(HDC dc, const RECT& rect);

// A label as shown: '&' and 0x1E underline the next character ("&&" is one '&'); 0x1F hides
// itself and the character after it (the kana keyboard's mnemonic).
struct Label {
    std::u16string text;
    std::vector<size_t> underlined;  // indexes into text
};
Label ParseLabel(std::u16string_view raw, bool processMarks);

struct LineSpan {
    size_t start = 0;
    size_t length = 0;
};
// Breaks text at '\n' and, within each line, between words so that each line fits `width`; a
// word longer than the width is broken between characters.
std::vector<LineSpan> WrapLines(std::u16string_view text, int width);

// One line of a label at (x, y) with its underlines.
void DrawLabelLine(HDC dc, int x, int y, const Label& label, LineSpan span, COLORREF color);

// The window's text, as GetWindowTextW gives it.
std::u16string WindowTextOf(HWND hwnd);

// WM_COMMAND to the parent with the control's id and a notification code.
void NotifyParent(HWND control, WORD code);

}  // namespace platform::user::controls
