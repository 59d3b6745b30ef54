// Device-dependent bitmaps: 32-bit colour like the display, or monochrome.
#include <climits>
#include <cstring>

#include "platform/gdi/gdi_objects.h"

namespace platform::gdi {

// Builds the surface before the table entry, so a failed allocation leaves no handle behind. Both
// extents must already be positive, which the two callers below see to. The depth is only recorded
// here: a monochrome bitmap still gets a surface with one 32-bit word per pixel.
HBITMAP NewBitmap(int width, int height, int bitsPerPixel) {
    SurfacePtr surface = MakeSurface(width, height);
    if (!surface) return nullptr;
    auto bitmap = NewObject<BitmapObject>();
    if (!bitmap) return nullptr;
    bitmap->surface = std::move(surface);
    bitmap->bitsPerPixel = bitsPerPixel;
    return reinterpret_cast<HBITMAP>(InsertObject(std::move(bitmap)));
}

// Null stands both for a handle that is no bitmap and for a bitmap without a surface.
SurfacePtr BitmapSurface(HBITMAP handle) {
    BitmapObject* bitmap = FindBitmap(handle);
    return bitmap ? bitmap->surface : nullptr;
}

// On a monochrome target the colour goes to whichever of black and white is nearer by squared
// distance. That comes down to white when r + g + b is 383 or more: grey 128 gives 49152 against
// 48387 and turns white, grey 127 turns black. A tie cannot occur, as it would need a sum of
// 382.5.
uint32_t PixelForTarget(COLORREF color, bool monochrome) {
    const uint32_t pixel = PixelFromColor(color);
    if (!monochrome) return pixel;
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const int toBlack = r * r + g * g + b * b;
    const int toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
    return toWhite < toBlack ? 0xFFFFFFu : 0u;
}

}  // namespace platform::gdi

using namespace platform::gdi;

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
    DeviceContext* context = FindDC(dc);
    if (!context) return nullptr;
    if (width == 0 || height == 0) return DefaultBitmap();
    // Must come before the negation below: INT_MIN has no positive counterpart in an int.
    if (width == INT_MIN || height == INT_MIN) return nullptr;
    if (width < 0) width = -width;
    if (height < 0) height = -height;
    // A memory DC makes bitmaps like the one it holds: a fresh one's default bitmap is monochrome.
    int depth = 32;
    if (context->Memory()) {
        // Only a monochrome selection changes the depth; if no bitmap is found it stays 32.
        if (BitmapObject* selected = FindBitmap(context->bitmap); selected && selected->Monochrome()) depth = 1;
    }
    return NewBitmap(width, height, depth);
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
    if (width == 0 || height == 0) return DefaultBitmap();
    if (width == INT_MIN || height == INT_MIN) return nullptr;
    if (width < 0) width = -width;
    if (height < 0) height = -height;
    HBITMAP handle = NewBitmap(width, height, static_cast<int>(bitsPerPixel));
    if (!handle || !bits) return handle;
    Surface& surface = *FindBitmap(handle)->surface;
    const auto* source = static_cast<const uint8_t*>(bits);
    if (bitsPerPixel == 32) {
        // Rows of little-endian 0xXXRRGGBB words.
        for (int y = 0; y < height; ++y) {
            uint32_t* row = surface.Row(y);
            std::memcpy(row, source + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
            // The unused top byte is cleared, so 0xFF112233 is stored as 0x112233.
            for (int x = 0; x < width; ++x) row[x] &= 0xFFFFFFu;
        }
    } else {
        // Rows padded to 16 bits, leftmost pixel in the high bit; a set bit is white.
        const size_t stride = (static_cast<size_t>(width) + 15) / 16 * 2;
        // For example, 17 pixels take (17 + 15) / 16 * 2 = 4 bytes a row, and pixel 10 is tested
        // in byte 1 with mask 0x20.
        for (int y = 0; y < height; ++y) {
            const uint8_t* line = source + stride * static_cast<size_t>(y);
            uint32_t* row = surface.Row(y);
            for (int x = 0; x < width; ++x) row[x] = (line[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFu : 0u;
        }
    }
    return handle;
}
