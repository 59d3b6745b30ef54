// The headless screen: the desktop, then every visible top-level window bottom to top, each a
// plain frame and caption around its client surface.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/headless/headless_backend.h"

namespace headless {
namespace {

// Paints the virtual screen from the windows' pixel views and hands it out as a pixel vector, a
// single pixel or a PNG file. Compose starts from a black Canvas, copies the desktop in and lets
// DrawWindow lay each visible window over it, so later windows cover earlier ones; Screen and
// SaveScreenPng both take its result. ScreenPixel composes nothing: it searches the windows from
// the top for one that covers the point, so a change to frame or caption geometry in DrawWindow
// has to be made there too. The size comes from the active back end, and pixels are 0xRRGGBB with
// the top byte cleared.
constexpr uint32_t kFrameColor = 0xC0C0C0;
constexpr uint32_t kActiveCaption = 0x000080;
constexpr uint32_t kInactiveCaption = 0x808080;

struct Canvas {
    int width;
    int height;
    std::vector<uint32_t> pixels;

    void Fill(RECT r, uint32_t color) {
        // Clamping to the canvas lets a window hang over any edge: a rectangle from x = -5 to 10
        // fills columns 0 to 9, as right and bottom are exclusive.
        for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, height); ++y)
            for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, width); ++x)
                pixels[static_cast<size_t>(y) * width + x] = color;
    }
};

uint32_t CaptionColor(const platform::WindowView& w) { return w.active ? kActiveCaption : kInactiveCaption; }

// The screen's own pixels, where something drew them at the screen's size.
bool DesktopShown(const platform::PixelView& desktop) {
    // The size must match exactly because callers index the desktop's rows with screen
    // coordinates.
    return desktop.pixels != nullptr && desktop.width == ScreenWidth() && desktop.height == ScreenHeight();
}

void DrawWindow(Canvas& canvas, const platform::WindowView& w, const platform::PixelView& s) {
    const RECT& insets = w.insets;
    const RECT& client = w.client;
    if (insets.left || insets.top || insets.right || insets.bottom) {
        canvas.Fill(w.rect, kFrameColor);
        // WS_CAPTION is two style bits, WS_BORDER and WS_DLGFRAME, so testing for nonzero would
        // also give bordered windows without a title a caption.
        if ((w.style & WS_CAPTION) == WS_CAPTION) {
            // The side border's width serves as the top border's too. With rect.top 100,
            // insets.left 4 and client.top 123, the caption fills rows 104 to 122.
            const RECT caption{w.rect.left + insets.left, w.rect.top + insets.left, w.rect.right - insets.right,
                               client.top};
            canvas.Fill(caption, CaptionColor(w));
        }
    }
    if (s.pixels == nullptr) return;
    for (int y = 0; y < s.height; ++y) {
        const LONG sy = client.top + y;
        if (sy < 0 || sy >= canvas.height) continue;
        for (int x = 0; x < s.width; ++x) {
            const LONG sx = client.left + x;
            if (sx < 0 || sx >= canvas.width) continue;
            canvas.pixels[static_cast<size_t>(sy) * canvas.width + sx] = s.Row(y)[x] & 0xFFFFFF;
        }
    }
}

Canvas Compose() {
    Canvas canvas{ScreenWidth(), ScreenHeight(), {}};
    // Widening to size_t comes before the multiplication, so the product is not computed in int.
    canvas.pixels.assign(static_cast<size_t>(canvas.width) * canvas.height, 0);
    const platform::PixelView desktop = platform::DesktopPixels();
    if (DesktopShown(desktop)) {
        for (int y = 0; y < canvas.height; ++y) {
            for (int x = 0; x < canvas.width; ++x) {
                canvas.pixels[static_cast<size_t>(y) * canvas.width + x] = desktop.Row(y)[x] & 0xFFFFFF;
            }
        }
    }
    for (HWND hwnd : platform::WindowsInZOrder()) {
        platform::WindowView w;
        if (platform::ViewWindow(hwnd, w) && (w.style & WS_VISIBLE)) DrawWindow(canvas, w, platform::WindowPixels(hwnd));
    }
    return canvas;
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

int ScreenWidth() {
    HeadlessBackend* b = Active();
    // With no active back end both dimensions are 0, which makes Compose return an empty canvas
    // and ScreenPixel reject every point.
    return b ? b->ScreenSize().cx : 0;
}

int ScreenHeight() {
    HeadlessBackend* b = Active();
    return b ? b->ScreenSize().cy : 0;
}

std::vector<uint32_t> Screen() { return Compose().pixels; }

uint32_t ScreenPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= ScreenWidth() || y >= ScreenHeight()) return 0;
    // One pixel: the topmost window that covers it decides.
    const std::vector<HWND> z = platform::WindowsInZOrder();
    // WindowsInZOrder lists the bottom window first, so the reverse walk meets the topmost first.
    for (auto it = z.rbegin(); it != z.rend(); ++it) {
        platform::WindowView w;
        if (!platform::ViewWindow(*it, w) || !(w.style & WS_VISIBLE) || !PtInRect(&w.rect, POINT{x, y})) continue;
        const RECT& client = w.client;
        if (PtInRect(&client, POINT{x, y})) {
            const platform::PixelView pixels = platform::WindowPixels(*it);
            if (pixels.pixels == nullptr) return 0;
            return pixels.Row(y - client.top)[x - client.left] & 0xFFFFFF;
        }
        const RECT& insets = w.insets;
        const bool inCaption = (w.style & WS_CAPTION) == WS_CAPTION && y >= w.rect.top + insets.left &&
                               y < client.top && x >= w.rect.left + insets.left && x < w.rect.right - insets.right;
        if (inCaption) return CaptionColor(w);
        return kFrameColor;
    }
    const platform::PixelView desktop = platform::DesktopPixels();
    if (DesktopShown(desktop)) return desktop.Row(y)[x] & 0xFFFFFF;
    return 0;
}

bool SaveScreenPng(const char* path) {
    // Without a back end the image would be 0 by 0, which PNG does not allow.
    if (!path || !Active()) return false;
    const Canvas canvas = Compose();
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Allocated before setjmp: a libpng error jumps back there, and a vector created after it
    // would be skipped over without its destructor running.
    std::vector<png_byte> row(static_cast<size_t>(canvas.width) * 3);
    // An error in a libpng call below lands here with a nonzero value; the file is closed by its
    // unique_ptr on return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, canvas.width, canvas.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const uint32_t p = canvas.pixels[static_cast<size_t>(y) * canvas.width + x];
            // PNG wants the bytes in the order red, green, blue: 0xC08040 becomes C0, 80, 40.
            row[x * 3] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace headless
