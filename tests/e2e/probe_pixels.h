// What the end-to-end probes draw with and read back: bitmaps of their own memory DCs, solid
// fills, and binary PPM images of what they read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32.h"

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> xrgb;  // top-down
};

// A compatible bitmap selected into a memory DC of its own.
struct MemoryBitmap {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ kept = nullptr;
};

inline MemoryBitmap MakeBitmap(HDC screen, int width, int height) {
    MemoryBitmap made;
    made.dc = CreateCompatibleDC(screen);
    made.bitmap = CreateCompatibleBitmap(screen, width, height);
    made.kept = SelectObject(made.dc, made.bitmap);
    return made;
}

inline void FreeBitmap(const MemoryBitmap& made) {
    SelectObject(made.dc, made.kept);
    DeleteObject(made.bitmap);
    DeleteDC(made.dc);
}

// The bitmap's pixels; `failed` is set when GetDIBits did not give them all.
inline Pixels ReadBitmap(const MemoryBitmap& from, int width, int height, bool& failed) {
    Pixels pixels{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (GetDIBits(from.dc, from.bitmap, 0, static_cast<UINT>(height), pixels.xrgb.data(), &info, DIB_RGB_COLORS) !=
        height) {
        failed = true;
    }
    return pixels;
}

// What a window DC shows of its client area, copied through a bitmap of its own.
inline Pixels ReadWindow(HDC window, int width, int height, bool& failed) {
    const MemoryBitmap read = MakeBitmap(window, width, height);
    BitBlt(read.dc, 0, 0, width, height, window, 0, 0, SRCCOPY);
    const Pixels pixels = ReadBitmap(read, width, height, failed);
    FreeBitmap(read);
    return pixels;
}

inline void WritePpm(FILE* file, const Pixels& pixels) {
    std::fprintf(file, "P6\n%d %d\n255\n", pixels.width, pixels.height);
    for (uint32_t p : pixels.xrgb) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, file);
    }
}

// The images one after the other in `path`, written beside it and renamed, so that the file is
// whole when it appears. False when it could not be written.
inline bool WriteImages(const char* path, const std::vector<Pixels>& images) {
    const std::string part = std::string(path) + ".part";
    FILE* file = std::fopen(part.c_str(), "wb");
    if (file == nullptr) return false;
    for (const Pixels& image : images) WritePpm(file, image);
    return std::fclose(file) == 0 && std::rename(part.c_str(), path) == 0;
}

inline void Fill(HDC dc, RECT rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}
