// The packed-DIB loader behind LoadBitmapA on any bytes: it never reads outside them, and a bitmap
// it makes has the header's size and, pixel for pixel, the colours the DIB describes. The bitmap
// then goes through a memory DC and a blit, and everything is released again.
#include <stdio.h>
#include <stdlib.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/platform.h"
#include "platform/win32.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "DIB property broken: %s\n", what);
        abort();
    }
}

uint32_t Read16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The colour of pixel (x, y), counted from the top row, read straight from the DIB as the format
// defines it; only called for a DIB the loader accepted.
uint32_t ExpectedPixel(const uint8_t* dib, int x, int y, int height) {
    const uint32_t headerSize = Read32(dib);
    const bool core = headerSize == 12;
    const int bits = static_cast<int>(core ? Read16(dib + 10) : Read16(dib + 14));
    const int32_t rawWidth = core ? static_cast<int32_t>(Read16(dib + 4)) : static_cast<int32_t>(Read32(dib + 4));
    const int32_t rawHeight = core ? static_cast<int32_t>(Read16(dib + 6)) : static_cast<int32_t>(Read32(dib + 8));
    const uint32_t used = core ? 0 : Read32(dib + 32);
    const uint64_t entry = core ? 3 : 4;
    const uint64_t colors = bits <= 8 ? (used ? used : (1u << bits)) : used;
    const uint64_t stride = (static_cast<uint64_t>(rawWidth) * bits + 31) / 32 * 4;
    const int row = rawHeight < 0 ? y : height - 1 - y;
    const uint8_t* line = dib + headerSize + colors * entry + stride * static_cast<uint64_t>(row);
    auto rgb = [](const uint8_t* p) {
        return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
    };
    uint32_t index = 0;
    switch (bits) {
    case 24: return rgb(line + x * 3);
    case 32: return Read32(line + x * 4) & 0xFFFFFF;
    case 8: index = line[x]; break;
    case 4: index = (line[x / 2] >> (x % 2 ? 0 : 4)) & 0xF; break;
    default: index = (line[x / 8] >> (7 - x % 8)) & 1; break;
    }
    return index < colors ? rgb(dib + headerSize + index * entry) : 0;  // past the table: black
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so a read past its end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    const size_t objectsBefore = PlatformLiveGdiObjects();
    const size_t dcsBefore = PlatformLiveDeviceContexts();

    HBITMAP bitmap = platform::gdi::CreateBitmapFromPackedDib(bytes.data(), bytes.size());
    if (bitmap) {
        BITMAP record{};
        Check(GetObjectA(bitmap, sizeof record, &record) == sizeof record, "the bitmap describes itself");
        Check(record.bmWidth > 0 && record.bmHeight > 0, "the bitmap is not empty");
        const int w = record.bmWidth, h = record.bmHeight;

        HDC dc = CreateCompatibleDC(nullptr);
        Check(dc != nullptr, "a memory DC can be made");
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        Check(GetDIBits(dc, bitmap, 0, h, pixels.data(), &info, DIB_RGB_COLORS) == h, "every row can be read");
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Check((pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF) == ExpectedPixel(bytes.data(), x, y, h),
                      "each pixel has the DIB's colour");
            }
        }

        // Through a DC as a saver uses it: selected, blitted, put back, deleted.
        HDC target = CreateCompatibleDC(nullptr);
        HBITMAP copy = CreateCompatibleBitmap(dc, 16, 16);
        HGDIOBJ keptSource = SelectObject(dc, bitmap);
        HGDIOBJ keptTarget = SelectObject(target, copy);
        BitBlt(target, -3, -3, w + 6, h + 6, dc, 0, 0, SRCCOPY);
        StretchBlt(target, 0, 0, 16, 16, dc, 0, 0, w, h, SRCCOPY);
        SelectObject(target, keptTarget);
        SelectObject(dc, keptSource);
        DeleteObject(copy);
        DeleteDC(target);
        DeleteDC(dc);
        Check(DeleteObject(bitmap) != 0, "the bitmap can be deleted");
    }
    Check(PlatformLiveGdiObjects() == objectsBefore, "no GDI object is left");
    Check(PlatformLiveDeviceContexts() == dcsBefore, "no DC is left");
    return 0;
}
