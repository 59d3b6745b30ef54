// A sprite stretched onto a screen-sized canvas at many sizes and places, as the zoom saver does,
// the canvas copied whole to the window after each, for the end-to-end test of stretches whose
// rows the display repeats: after each copy the program reads its window back, which sends the
// copy, and the window must be what the headless back end computes.
//   stretch_probe OUTPUT              on the display; a first key draws and writes, a second ends
//   stretch_probe --headless OUTPUT   the same on the headless back end
// OUTPUT.hashes gets one line for each copy, a hash of the window's pixels as read back, and then
// OUTPUT the last window as a binary PPM image.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/e2e/probe_pixels.h"
#include "tests/e2e/read_back_probe.h"

namespace {

constexpr int kSpriteWidth = 82, kSpriteHeight = 103;

uint64_t HashOf(const Pixels& pixels) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : pixels.xrgb) h = (h ^ p) * 1099511628211ull;
    return h;
}

struct Stretch {
    int x, y, width, height;           // onto the canvas
    int srcX, srcY, srcWidth, srcHeight;  // of the sprite
    bool clear;                        // the canvas filled black first
};

// Squares growing from the centre, as the saver's, then clipped by the canvas's edges; a few rows
// of the sprite over the whole height (each repeated more ways than the display takes); a wide
// short strip; and a shrink, which the client makes at once.
std::vector<Stretch> Stretches(int width, int height) {
    std::vector<Stretch> all;
    for (int half = 1; half <= width / 2; half += 23) {
        all.push_back({width / 2 - half, height / 2 - half, 2 * half, 2 * half, 0, 0, kSpriteWidth, kSpriteHeight,
                       half == 1});
    }
    all.push_back({-37, -51, 300, 411, 0, 0, kSpriteWidth, kSpriteHeight, true});
    all.push_back({width - 200, height - 150, 333, 287, 0, 0, kSpriteWidth, kSpriteHeight, false});
    all.push_back({100, 0, 250, height, 10, 20, 30, 9, false});
    all.push_back({0, 300, width, 40, 0, 50, kSpriteWidth, 3, false});
    all.push_back({350, 100, 41, 60, 0, 0, kSpriteWidth, kSpriteHeight, false});
    all.push_back({200, 150, 400, 300, 0, 0, kSpriteWidth, kSpriteHeight, true});
    return all;
}

bool DrawAndRead(HWND window, const char* output) {
    bool failed = false;
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    HDC screen = GetDC(window);
    const MemoryBitmap canvas = MakeBitmap(screen, width, height);
    PatBlt(canvas.dc, 0, 0, width, height, BLACKNESS);
    const MemoryBitmap sprite = MakeBitmap(screen, kSpriteWidth, kSpriteHeight);
    for (int y = 0; y < kSpriteHeight; ++y) {
        for (int x = 0; x < kSpriteWidth; ++x) SetPixel(sprite.dc, x, y, RGB(x * 3, y * 2, (x * 7 + y * 13) & 0xFF));
    }
    std::string hashes;
    Pixels last;
    for (const Stretch& s : Stretches(width, height)) {
        if (s.clear) PatBlt(canvas.dc, 0, 0, width, height, BLACKNESS);
        StretchBlt(canvas.dc, s.x, s.y, s.width, s.height, sprite.dc, s.srcX, s.srcY, s.srcWidth, s.srcHeight, SRCCOPY);
        BitBlt(screen, 0, 0, width, height, canvas.dc, 0, 0, SRCCOPY);
        last = ReadWindow(screen, width, height, failed);
        char line[32];
        std::snprintf(line, sizeof line, "%016llx\n", static_cast<unsigned long long>(HashOf(last)));
        hashes += line;
    }
    FreeBitmap(sprite);
    FreeBitmap(canvas);
    ReleaseDC(window, screen);

    const std::string listed = std::string(output) + ".hashes";
    FILE* file = std::fopen(listed.c_str(), "w");
    if (file == nullptr || std::fputs(hashes.c_str(), file) < 0 || std::fclose(file) != 0) failed = true;
    return WriteImages(output, {last}) && !failed;
}

}  // namespace

int main(int argc, char** argv) {
    return RunReadBackProbe(argc, argv, L"StretchProbe", u"stretch_probe", DrawAndRead);
}
