/*
 * Paints a caption bar into a plain vector of pixels that the caller copies into its surface.
 * DrawTitleBar starts from a bar filled with the caption colour, lets GDI draw the title into a
 * separate bitmap and copies over the part left of the close box, then paints the box and its
 * cross. CloseBox works out the box from the bar's size alone, so drawing and hit testing agree as
 * long as both pass the same width and height.
 */
#include "platform/wayland/title_bar.h"

#include <algorithm>

namespace platform::wayland {

namespace {

// The colours of the platform's own captions.
constexpr COLORREF kActiveCaption = RGB(0, 0, 128);
constexpr COLORREF kInactiveCaption = RGB(128, 128, 128);
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr uint32_t kCross = 0x000000;

// COLORREF keeps red in its lowest byte and the bar keeps blue there, so the channels swap ends:
// RGB(0, 0, 128) is 0x800000 as a COLORREF and 0x000080 as a pixel.
uint32_t Pixel(COLORREF color) { return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color); }

// Right and bottom are exclusive. Nothing is clipped, so the part must lie inside the bitmap.
void Fill(std::vector<uint32_t>& pixels, int width, const RECT& part, uint32_t pixel) {
    for (LONG y = part.top; y < part.bottom; ++y) {
        std::fill(pixels.begin() + y * width + part.left, pixels.begin() + y * width + part.right, pixel);
    }
}

// A cross from corner to corner of the box, as thick as the interface is large.
void DrawCross(std::vector<uint32_t>& pixels, int width, const RECT& box) {
    const int size = box.right - box.left;
    const int inset = size / 4;
    const int thickness = std::max(1, size / 8);
    for (int i = inset; i < size - inset; ++i) {
        for (int t = 0; t < thickness; ++t) {
            const int y = box.top + i;
            const int down = std::min<int>(box.left + i + t, box.right - 1);
            const int up = std::max<int>(box.right - 1 - i - t, box.left);
            pixels[static_cast<size_t>(y) * width + down] = kCross;
            pixels[static_cast<size_t>(y) * width + up] = kCross;
        }
    }
}

// The title in the platform's font, white on the caption, through a bitmap of our own.
void DrawTitle(std::vector<uint32_t>& pixels, const std::u16string& title, int width, int height, COLORREF caption,
               int textRight) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    if (dc == nullptr || bitmap == nullptr) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        if (dc != nullptr) DeleteDC(dc);
        return;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(caption);
    const RECT whole{0, 0, width, height};
    FillRect(dc, &whole, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    const auto* text = reinterpret_cast<LPCWSTR>(title.c_str());
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(title.size()), &extent);
    const int margin = std::max(2, height / 6);
    TextOutW(dc, margin, std::max(0, (height - static_cast<int>(extent.cy)) / 2), text, static_cast<int>(title.size()));
    // GetDIBits needs a bitmap that is not selected into a device context, so this comes before
    // the read.
    SelectObject(dc, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> drawn(static_cast<size_t>(width) * static_cast<size_t>(height));
    // With fewer rows than asked for, the bar keeps its plain caption.
    if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), drawn.data(), &info, DIB_RGB_COLORS) == height) {
        // A title too long for the bar gives way to the close box.
        for (int y = 0; y < height; ++y) {
            std::copy_n(drawn.begin() + y * width, textRight, pixels.begin() + y * width);
        }
    }
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace

RECT CloseBox(int width, int height) {
    // A bar of 410 x 18 has a margin of 2 and a size of 14, which gives the box {394, 2, 408, 16}.
    // On a very narrow bar the sides clamp to 0 and the box may be empty.
    const int margin = std::max(2, height / 8);
    const int size = std::max(height - 2 * margin, 1);
    return RECT{std::max(width - margin - size, 0), margin, std::max(width - margin, 0), margin + size};
}

std::vector<uint32_t> DrawTitleBar(const std::u16string& title, int width, int height, bool active) {
    // Tested before the casts to size_t, which would turn a negative size into a huge one.
    if (width <= 0 || height <= 0) return {};
    const COLORREF caption = active ? kActiveCaption : kInactiveCaption;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), Pixel(caption));
    const RECT box = CloseBox(width, height);
    DrawTitle(pixels, title, width, height, caption, static_cast<int>(box.left));
    Fill(pixels, width, box, Pixel(kFace));
    DrawCross(pixels, width, box);
    return pixels;
}

}  // namespace platform::wayland
