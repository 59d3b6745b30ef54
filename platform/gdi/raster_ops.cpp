// Ternary raster operations, a row at a time: the common codes as tight loops, any other code by
// its truth table.
#include <algorithm>
#include <cstring>

#include "platform/gdi/deferred_drawing.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/surface_mirroring.h"

namespace platform::gdi {
namespace {

// Any code: each set bit i of the truth table contributes the pixels' bits where pattern, source
// and destination take the values of bit 2, 1 and 0 of i.
uint32_t EvaluateRop(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(code & (1 << i))) continue;
        result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return result & kPixelMask;
}

// dst[i] = op(dst[i], src[i]) four pixels at a time, which the compiler turns into vector
// operations, then the rest.
template <typename Op>
void Combine(uint32_t* __restrict dst, const uint32_t* __restrict src, size_t n, Op op) {
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        dst[i] = op(dst[i], src[i]);
        dst[i + 1] = op(dst[i + 1], src[i + 1]);
        dst[i + 2] = op(dst[i + 2], src[i + 2]);
        dst[i + 3] = op(dst[i + 3], src[i + 3]);
    }
    for (; i < n; ++i) dst[i] = op(dst[i], src[i]);
}

// The same without a source.
template <typename Op>
void Transform(uint32_t* __restrict dst, size_t n, Op op) {
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        dst[i] = op(dst[i]);
        dst[i + 1] = op(dst[i + 1]);
        dst[i + 2] = op(dst[i + 2]);
        dst[i + 3] = op(dst[i + 3]);
    }
    for (; i < n; ++i) dst[i] = op(dst[i]);
}

}  // namespace

// Rows that may overlap (a copy within one row of one surface) are copied with memmove; every other
// operation is given rows that do not overlap.
void ApplyRopRow(uint8_t code, uint32_t* dst, const uint32_t* src, uint32_t pattern, int count) {
    uint32_t* d = dst;
    const uint32_t* s = src;
    const auto n = static_cast<size_t>(count);
    switch (code) {
        case 0xCC: {  // SRCCOPY
            const auto to = reinterpret_cast<uintptr_t>(dst), from = reinterpret_cast<uintptr_t>(src);
            const size_t bytes = n * sizeof(uint32_t);
            if (to + bytes <= from || from + bytes <= to) {
                std::memcpy(dst, src, bytes);
            } else {
                std::memmove(dst, src, bytes);
            }
            return;
        }
        case 0x88:  // SRCAND
            Combine(d, s, n, [](uint32_t a, uint32_t b) { return a & b; });
            return;
        case 0xEE:  // SRCPAINT
            Combine(d, s, n, [](uint32_t a, uint32_t b) { return a | b; });
            return;
        case 0x66:  // SRCINVERT
            Combine(d, s, n, [](uint32_t a, uint32_t b) { return a ^ b; });
            return;
        case 0x33:  // NOTSRCCOPY
            Combine(d, s, n, [](uint32_t, uint32_t b) { return ~b & kPixelMask; });
            return;
        case 0x00:  // BLACKNESS
            std::fill_n(d, n, 0u);
            return;
        case 0xFF:  // WHITENESS
            std::fill_n(d, n, kWhitePixel);
            return;
        case 0xF0:  // PATCOPY
            std::fill_n(d, n, pattern);
            return;
        case 0x55:  // DSTINVERT
            Transform(d, n, [](uint32_t a) { return ~a & kPixelMask; });
            return;
        case 0x5A:  // PATINVERT
            Transform(d, n, [pattern](uint32_t a) { return a ^ pattern; });
            return;
        default:
            for (size_t i = 0; i < n; ++i) d[i] = EvaluateRop(code, pattern, s ? s[i] : 0, d[i]);
            return;
    }
}

BlitArea ClipBlit(const PaintTarget& dst, int64_t x, int64_t y, int64_t width, int64_t height,
                  const PaintTarget* src, int64_t srcX, int64_t srcY) {
    BlitArea area;
    if (!dst.surface || width <= 0 || height <= 0) return area;
    int64_t left = x + dst.origin.x, top = y + dst.origin.y;
    int64_t right = left + width, bottom = top + height;
    // Source offset from destination, in surface coordinates of each.
    int64_t dx = 0, dy = 0;
    if (src) {
        dx = srcX + src->origin.x - left;
        dy = srcY + src->origin.y - top;
    }
    left = std::max<int64_t>(left, dst.clip.left);
    top = std::max<int64_t>(top, dst.clip.top);
    right = std::min<int64_t>(right, dst.clip.right);
    bottom = std::min<int64_t>(bottom, dst.clip.bottom);
    if (src) {
        if (!src->surface) return area;
        left = std::max<int64_t>(left, src->clip.left - dx);
        top = std::max<int64_t>(top, src->clip.top - dy);
        right = std::min<int64_t>(right, src->clip.right - dx);
        bottom = std::min<int64_t>(bottom, src->clip.bottom - dy);
    }
    if (right <= left || bottom <= top) return area;
    area.x = static_cast<int>(left);
    area.y = static_cast<int>(top);
    area.width = static_cast<int>(right - left);
    area.height = static_cast<int>(bottom - top);
    area.srcX = static_cast<int>(left + dx);
    area.srcY = static_cast<int>(top + dy);
    return area;
}

bool PatternPixel(const PaintTarget& target, uint32_t& out) {
    COLORREF color = 0;
    if (!BrushColor(target.dc->brush, color)) return false;
    out = PixelForTarget(color, target.monochrome);
    return true;
}

void PatternFill(const PaintTarget& target, const BlitArea& area, uint8_t code, uint32_t pattern) {
    if (area.Empty()) return;
    Surface& surface = *target.surface;
    const RECT part{area.x, area.y, area.x + area.width, area.y + area.height};
    // A fill that reads nothing is made on both sides, so that neither falls behind the other;
    // where the mirror is ahead already, in the mirror alone: the client's pixels there are read
    // back before anything uses them, so a fill of them would be overwritten unseen.
    const bool solid = code == 0x00 || code == 0xFF || code == 0xF0;
    const uint32_t pixel = code == 0x00 ? 0u : code == 0xFF ? kWhitePixel : pattern;
    if (solid && target.dc->Memory() && DeferFill(surface, part, pixel)) return;
    const bool mirrored = solid && FillInMirror(surface, part, pixel);
    if (!mirrored || !Contains(surface.mirrorAhead, part)) {
        if (mirrored) {
            surface.AwaitReads();
        } else {
            surface.Fetch();
        }
        if (solid && pixel == 0 && area.x == 0 && area.width == surface.width) {
            // Whole rows of black: their pages go back to the system, as fresh as a new bitmap's.
            ZeroPixelBytes(surface.Row(area.y), static_cast<size_t>(area.width) * area.height * sizeof(uint32_t));
        } else {
            for (int row = 0; row < area.height; ++row) {
                ApplyRopRow(code, surface.Row(area.y + row) + area.x, nullptr, pattern, area.width);
            }
        }
        if (!mirrored) surface.MarkDirty(part);
    }
    if (solid && part.left == 0 && part.top == 0 && part.right == surface.width && part.bottom == surface.height) {
        surface.FilledWhole(pixel);
    }
}

}  // namespace platform::gdi
