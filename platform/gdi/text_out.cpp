// Text in a DC: its colours, its background mode, TextOutW and the size of a line of text. Every DC draws in the one bitmap
// font (font.h) whatever font it has selected; the text's top-left corner is at (x, y), as with
// the default alignment.
#include <string_view>

#include "platform/gdi/font.h"
#include "platform/gdi/raster.h"

using namespace platform::gdi;

namespace {

// One of the DC's colours set; the one it had before, or CLR_INVALID for a bad handle.
COLORREF SetColor(HDC handle, COLORREF DeviceContext::*which, COLORREF color) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return CLR_INVALID;
    const COLORREF previous = dc->*which;
    dc->*which = color;
    return previous;
}

}  // namespace

COLORREF WINAPI SetTextColor(HDC handle, COLORREF color) { return SetColor(handle, &DeviceContext::textColor, color); }

COLORREF WINAPI SetBkColor(HDC handle, COLORREF color) { return SetColor(handle, &DeviceContext::bkColor, color); }

int WINAPI SetBkMode(HDC handle, int mode) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

BOOL WINAPI TextOutW(HDC handle, int x, int y, LPCWSTR text, int length) {
    PaintTarget target;
    if (!ResolvePaintTarget(handle, target, false) || length < 0 || (text == nullptr && length > 0)) return FALSE;
    if (length == 0 || target.surface == nullptr) return TRUE;
    const std::u16string_view line(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length));
    if (target.dc->bkMode == OPAQUE) {
        // The text's cells in the background colour, then the glyphs' pixels over them.
        const BlitArea box = ClipBlit(target, x, y, platform::font::TextWidth(line), platform::font::LineHeight(),
                                      nullptr, 0, 0);
        PatternFill(target, box, RopCode(PATCOPY), PixelForTarget(target.dc->bkColor, target.monochrome));
    }
    platform::font::DrawTextLine(handle, x, y, line, target.dc->textColor);
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32W(HDC handle, LPCWSTR text, int length, SIZE* size) {
    if (!FindDC(handle) || length < 0 || size == nullptr || (text == nullptr && length > 0)) return FALSE;
    const std::u16string_view line(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length));
    *size = SIZE{platform::font::TextWidth(line), platform::font::LineHeight()};
    return TRUE;
}
