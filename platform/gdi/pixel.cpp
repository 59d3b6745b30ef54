// SetPixel and GetPixel.
#include "platform/gdi/raster.h"

namespace {

using namespace platform::gdi;

// The surface pixel under a logical point, or null outside the DC's clip.
uint32_t* PixelAt(const PaintTarget& target, int x, int y) {
    if (!target.surface) return nullptr;
    // The sums are 64-bit so that a coordinate near the int limits cannot wrap round into the
    // clip.
    const int64_t sx = int64_t{x} + target.origin.x, sy = int64_t{y} + target.origin.y;
    // The clip is half-open, and it is the only bounds check before the row is indexed, so it must
    // lie within the surface.
    if (sx < target.clip.left || sx >= target.clip.right || sy < target.clip.top || sy >= target.clip.bottom) {
        return nullptr;
    }
    return target.surface->Row(static_cast<int>(sy)) + sx;
}

}  // namespace

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color) {
    PaintTarget target;
    if (!ResolvePaintTarget(dc, target)) return CLR_INVALID;
    uint32_t* pixel = PixelAt(target, x, y);
    if (!pixel) return CLR_INVALID;
    *pixel = PixelForTarget(color, target.monochrome);
    // Plain int sums suffice here, because PixelAt has already found the point inside the clip.
    const LONG sx = x + target.origin.x, sy = y + target.origin.y;
    target.surface->MarkDirty(RECT{sx, sy, sx + 1, sy + 1});
    // The result is the colour as stored, which can differ from the one asked for on a monochrome
    // target.
    return ColorFromPixel(*pixel);
}

COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
    PaintTarget target;
    if (!ResolvePaintTarget(dc, target)) return CLR_INVALID;
    const uint32_t* pixel = PixelAt(target, x, y);
    return pixel ? ColorFromPixel(*pixel) : CLR_INVALID;
}
