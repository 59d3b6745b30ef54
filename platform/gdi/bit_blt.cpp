// BitBlt and PatBlt.
#include <algorithm>
#include <vector>

#include "platform/gdi/raster.h"
#include "platform/gdi/surface_mirroring.h"

namespace platform::gdi {
namespace {

// A colour source drawn on a monochrome target: the source's background colour (white) becomes
// white, every other colour black. A monochrome source on a colour target draws its black and
// white as the target's text and background colours, black and white, so needs nothing.
void ToMonochrome(const uint32_t* src, uint32_t* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = (src[i] & kPixelMask) == kWhitePixel ? kWhitePixel : 0u;
}

bool Overlaps(const BlitArea& a) {
    return a.srcX < a.x + a.width && a.x < a.srcX + a.width && a.srcY < a.y + a.height && a.y < a.srcY + a.height;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

BOOL WINAPI BitBlt(HDC dstDC, int x, int y, int width, int height, HDC srcDC, int srcX, int srcY, DWORD rop) {
    // Both surfaces' pixels are fetched below, once it is known that the client draws.
    PaintTarget dst;
    if (!ResolvePaintTarget(dstDC, dst, false)) return FALSE;
    const uint8_t code = RopCode(rop);
    const bool usesSource = RopUsesSource(code);
    PaintTarget src;
    if (usesSource && !ResolvePaintTarget(srcDC, src, false)) return FALSE;
    uint32_t pattern = 0;
    if (RopUsesPattern(code) && !PatternPixel(dst, pattern)) return TRUE;  // the null brush paints nothing

    // A negative extent counts back from the given corner, that corner's pixel included, in both
    // rectangles alike: nothing is mirrored.
    int64_t left = x, top = y, w = width, h = height, sx = srcX, sy = srcY;
    if (w < 0) {
        left += w + 1;
        sx += w + 1;
        w = -w;
    }
    if (h < 0) {
        top += h + 1;
        sy += h + 1;
        h = -h;
    }
    const BlitArea area = ClipBlit(dst, left, top, w, h, usesSource ? &src : nullptr, sx, sy);
    if (area.Empty()) return TRUE;
    if (!usesSource) {
        PatternFill(dst, area, code, pattern);
        return TRUE;
    }

    Surface& to = *dst.surface;
    Surface& from = *src.surface;
    // A plain copy from a colour bitmap onto a surface that the display holds: the display makes it.
    if (code == 0xCC && src.dc->Memory() && !src.monochrome && !dst.monochrome && CopyInMirrors(to, from, area)) {
        return TRUE;
    }
    to.Fetch();
    from.Fetch();
    const bool sameSurface = &to == &from;
    const bool convert = dst.monochrome && !src.monochrome;
    // Rows go bottom-up when the destination lies below an overlapping source.
    const bool bottomUp = sameSurface && area.y > area.srcY;
    // A row is staged when it has to be converted, or when an operation other than a plain copy
    // reads a source row that it is overwriting.
    const bool stage = convert || (sameSurface && code != 0xCC && Overlaps(area));
    std::vector<uint32_t> staged;
    if (stage) {
        try {
            staged.resize(static_cast<size_t>(area.width));
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
    }
    // Whole rows of two different surfaces of one width lie end to end: one copy does them all.
    if (code == 0xCC && !stage && !sameSurface && area.width == to.width && area.width == from.width) {
        ApplyRopRow(code, to.Row(area.y), from.pixels.data() + static_cast<size_t>(area.srcY) * from.width, 0,
                    area.width * area.height);
        to.MarkDirty(RECT{area.x, area.y, area.x + area.width, area.y + area.height});
        return TRUE;
    }
    for (int i = 0; i < area.height; ++i) {
        const int row = bottomUp ? area.height - 1 - i : i;
        const uint32_t* source = from.pixels.data() + static_cast<size_t>(area.srcY + row) * from.width + area.srcX;
        if (convert) {
            ToMonochrome(source, staged.data(), area.width);
            source = staged.data();
        } else if (stage) {
            std::copy_n(source, area.width, staged.data());
            source = staged.data();
        }
        ApplyRopRow(code, to.Row(area.y + row) + area.x, source, pattern, area.width);
    }
    to.MarkDirty(RECT{area.x, area.y, area.x + area.width, area.y + area.height});
    return TRUE;
}

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    PaintTarget target;
    if (!ResolvePaintTarget(dc, target, false)) return FALSE;  // PatternFill fetches what it needs
    const uint8_t code = RopCode(rop);
    if (RopUsesSource(code)) return FALSE;
    uint32_t pattern = 0;
    if (RopUsesPattern(code) && !PatternPixel(target, pattern)) return TRUE;
    // A negative extent counts back from the given corner, that corner's pixel included.
    int64_t left = x, top = y, w = width, h = height;
    if (w < 0) {
        left += w + 1;
        w = -w;
    }
    if (h < 0) {
        top += h + 1;
        h = -h;
    }
    PatternFill(target, ClipBlit(target, left, top, w, h, nullptr, 0, 0), code, pattern);
    return TRUE;
}
