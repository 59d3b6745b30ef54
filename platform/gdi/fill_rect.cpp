// FillRect: USER's call, but nothing more than PatBlt with PATCOPY and the given brush selected.
// As on the platform, a handle that is not a brush cannot be selected, so the DC's own brush
// paints instead.
#include "platform/gdi/raster.h"

using namespace platform::gdi;

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    PaintTarget target;
    if (!rect || !ResolvePaintTarget(dc, target, false)) return 0;  // PatternFill fetches what it needs
    COLORREF color = 0;
    if (!BrushColor(FindBrush(brush) ? brush : target.dc->brush, color)) return 1;  // the null brush paints nothing
    // PatBlt's rectangle: (left, top) and the signed extents, so one given right to left covers
    // right + 1 .. left.
    int64_t left = rect->left, top = rect->top;
    int64_t width = int64_t{rect->right} - rect->left, height = int64_t{rect->bottom} - rect->top;
    if (width < 0) {
        left += width + 1;
        width = -width;
    }
    if (height < 0) {
        top += height + 1;
        height = -height;
    }
    PatternFill(target, ClipBlit(target, left, top, width, height, nullptr, 0, 0), 0xF0,
                PixelForTarget(color, target.monochrome));
    return 1;
}
