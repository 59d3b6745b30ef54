// The raster-operation engine shared by BitBlt, PatBlt, StretchBlt and FillRect: ternary ROP codes
// applied a row at a time, and clipping of a blit to its destination and source.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi_objects.h"

namespace platform::gdi {

constexpr uint32_t kPixelMask = 0x00FFFFFFu;
constexpr uint32_t kWhitePixel = 0x00FFFFFFu;

// The ternary operation code (bits 16..23 of a ROP) and which operands it reads.
inline uint8_t RopCode(DWORD rop) { return static_cast<uint8_t>(rop >> 16); }
inline bool RopUsesSource(uint8_t code) { return (((code >> 2) ^ code) & 0x33) != 0; }
inline bool RopUsesPattern(uint8_t code) { return (((code >> 4) ^ code) & 0x0F) != 0; }

// dst[i] = rop(pattern, src[i], dst[i]) for i < count. src may be null when the code does not read
// it; for SRCCOPY src and dst may overlap.
void ApplyRopRow(uint8_t code, uint32_t* dst, const uint32_t* src, uint32_t pattern, int count);

// A rectangle in surface pixels, clipped, with the matching source corner.
struct BlitArea {
    int x = 0, y = 0, width = 0, height = 0;  // destination
    int srcX = 0, srcY = 0;                   // source, same size
    bool Empty() const { return width <= 0 || height <= 0; }
};

// Clips the destination rectangle (logical coordinates of `dst`) to the destination's clip and,
// when `src` is given, the matching source rectangle to the source's clip.
BlitArea ClipBlit(const PaintTarget& dst, int64_t x, int64_t y, int64_t width, int64_t height,
                  const PaintTarget* src, int64_t srcX, int64_t srcY);

// The colour the DC's brush paints on its target, or false for the null brush.
bool PatternPixel(const PaintTarget& target, uint32_t& out);

// Fills a clipped destination area with a pattern-only ROP and marks it dirty.
void PatternFill(const PaintTarget& target, const BlitArea& area, uint8_t code, uint32_t pattern);

}  // namespace platform::gdi
