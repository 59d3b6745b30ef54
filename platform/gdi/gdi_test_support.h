// Helpers for the GDI tests: a bitmap of the display's format held by its own memory DC, filled
// from and read back into plain pixel arrays (0x00RRGGBB, rows top-down).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32.h"

namespace gdi_test {

using Pixels = std::vector<uint32_t>;

inline COLORREF ColorOf(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

// A memory DC with a bitmap compatible with the screen selected, black or filled with pixels.
class TestBitmap {
public:
    TestBitmap(int width, int height) : width_(width), height_(height) {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        previous_ = SelectObject(dc_, bitmap_);
    }
    TestBitmap(int width, int height, const Pixels& pixels) : TestBitmap(width, height) { Fill(pixels); }
    ~TestBitmap() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    TestBitmap(const TestBitmap&) = delete;
    TestBitmap& operator=(const TestBitmap&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    bool valid() const { return dc_ && bitmap_ && previous_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The whole bitmap, read with GetDIBits as a top-down 32-bit DIB.
    Pixels Read() const {
        Pixels out(static_cast<size_t>(width_) * height_);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        if (GetDIBits(dc_, bitmap_, 0, height_, out.data(), &info, DIB_RGB_COLORS) != height_) out.clear();
        for (uint32_t& p : out) p &= 0xFFFFFF;
        return out;
    }

    // Pixel by pixel, so that no blit under test is needed to set up another.
    void Fill(const Pixels& pixels) {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) SetPixel(dc_, x, y, ColorOf(pixels[static_cast<size_t>(y) * width_ + x]));
        }
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// A repeatable pattern where neighbouring pixels differ in many bits.
inline Pixels Pattern(int width, int height, uint32_t seed) {
    Pixels out(static_cast<size_t>(width) * height);
    uint32_t state = seed * 2654435761u + 12345u;
    for (uint32_t& p : out) {
        state = state * 1103515245u + 12345u;
        p = (state >> 8) & 0xFFFFFF;
    }
    return out;
}

// A pattern with only a few bits cleared in each pixel, so that ANDs of many pixels still differ.
inline Pixels DensePattern(int width, int height, uint32_t seed) {
    Pixels out(static_cast<size_t>(width) * height);
    uint32_t state = seed * 2246822519u + 1u;
    for (uint32_t& p : out) {
        uint32_t v = 0xFFFFFF;
        for (int k = 0; k < 2; ++k) {
            state = state * 1664525u + 1013904223u;
            v &= ~(1u << ((state >> 16) % 24));
        }
        p = v;
    }
    return out;
}

}  // namespace gdi_test
