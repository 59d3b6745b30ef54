// FillRect: USER's call, but nothing more than a brush fill of a rectangle.
#include "platform/gdi/raster.h"

using namespace platform::gdi;

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    PaintTarget target;
    if (!rect || !ResolvePaintTarget(dc, target) || !FindBrush(brush)) return 0;
    COLORREF color = 0;
    if (!BrushColor(brush, color)) return 1;  // the null brush paints nothing
    int64_t left = rect->left, top = rect->top;
    int64_t width = int64_t{rect->right} - rect->left, height = int64_t{rect->bottom} - rect->top;
    // As PatBlt does, a rectangle given right to left or bottom to top is filled all the same.
    if (width < 0) {
        left += width;
        width = -width;
    }
    if (height < 0) {
        top += height;
        height = -height;
    }
    PatternFill(target, ClipBlit(target, left, top, width, height, nullptr, 0, 0), 0xF0,
                PixelForTarget(color, target.monochrome));
    return 1;
}
