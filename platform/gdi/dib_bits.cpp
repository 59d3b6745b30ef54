// GetDIBits: a bitmap's pixels as a 32-bit DIB, top-down or bottom-up; or, with no buffer, the
// bitmap's format.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_objects.h"

using namespace platform::gdi;

int WINAPI GetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage) {
    BitmapObject* bitmap = FindBitmap(handle);
    if (!FindDC(dc) || !bitmap || !bitmap->surface || !info || usage != DIB_RGB_COLORS) return 0;
    BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    Surface& surface = *bitmap->surface;
    if (!bits) {
        if (header.biBitCount == 0) {
            // Describes the bitmap.
            header.biWidth = surface.width;
            header.biHeight = surface.height;
            header.biPlanes = 1;
            header.biBitCount = static_cast<WORD>(bitmap->bitsPerPixel);
            header.biCompression = BI_RGB;
            const DWORD stride = (static_cast<DWORD>(surface.width) * header.biBitCount + 31) / 32 * 4;
            header.biSizeImage = stride * static_cast<DWORD>(surface.height);
        }
        return surface.height;
    }
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight == 0) {
        return 0;
    }
    // Scan lines count from the bottom row in either orientation; a top-down buffer holds the lines
    // asked for top row first, a bottom-up one bottom row first.
    surface.Fetch();
    const bool topDown = header.biHeight < 0;
    const int64_t dibHeight = topDown ? -int64_t{header.biHeight} : int64_t{header.biHeight};
    const int64_t count = std::min<int64_t>(int64_t{start} + lines, dibHeight) - start;
    const int columns = static_cast<int>(std::min<int64_t>(header.biWidth, surface.width));
    auto* out = static_cast<uint8_t*>(bits);
    const size_t stride = static_cast<size_t>(header.biWidth) * 4;
    int copied = 0;
    for (int64_t line = 0; line < count; ++line) {
        const int64_t scan = start + (topDown ? count - 1 - line : line);
        const int64_t row = dibHeight - 1 - scan;
        if (row < 0 || row >= surface.height) continue;
        std::memcpy(out + stride * static_cast<size_t>(line), surface.pixels.data() + static_cast<size_t>(row) * surface.width,
                    static_cast<size_t>(columns) * 4);
        ++copied;
    }
    return copied;
}
