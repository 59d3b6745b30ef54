// A window drawn with every kind of drawing that the display server may make for the client
// (copies from bitmaps it holds, solid fills) mixed with drawing that only the client makes, for
// the end-to-end test of the SDL back end's surfaces held by the display: what the program reads
// back from the window and from a bitmap must be what the headless back end computes, and the
// screen must show what it reads.
//   mirror_probe OUTPUT              on the display; a first key draws and writes, a second ends
//   mirror_probe --headless OUTPUT   the same on the headless back end
// OUTPUT gets two binary PPM images one after the other: the window's client area, then the
// second bitmap. A GetPixel that disagrees with them ends the program with 4.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/e2e/probe_pixels.h"
#include "tests/e2e/read_back_probe.h"

namespace {

bool DrawAndRead(HWND window, const char* output) {
    bool failed = false;
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    HDC screen = GetDC(window);

    // A bitmap of four colours and a diagonal, copied to the window: uploaded once, copied there.
    const MemoryBitmap art = MakeBitmap(screen, 160, 120);
    Fill(art.dc, RECT{0, 0, 80, 60}, RGB(200, 30, 30));
    Fill(art.dc, RECT{80, 0, 160, 60}, RGB(30, 200, 30));
    Fill(art.dc, RECT{0, 60, 80, 120}, RGB(30, 30, 200));
    Fill(art.dc, RECT{80, 60, 160, 120}, RGB(220, 220, 40));
    for (int i = 0; i < 120; ++i) SetPixel(art.dc, i, i, RGB(255, 255, 255));
    BitBlt(screen, 20, 20, 160, 120, art.dc, 0, 0, SRCCOPY);

    // The bitmap changed after that upload, by the client and by a fill, and copied again:
    // whole, and clipped by the window's bottom right corner.
    PatBlt(art.dc, 10, 10, 60, 40, DSTINVERT);
    StretchBlt(art.dc, 100, 0, 60, 45, art.dc, 0, 0, 40, 30, SRCCOPY);
    Fill(art.dc, RECT{100, 80, 150, 110}, RGB(0, 0, 255));
    BitBlt(screen, 300, 40, 160, 120, art.dc, 0, 0, SRCCOPY);
    BitBlt(screen, width - 50, height - 40, 160, 120, art.dc, 0, 0, SRCCOPY);

    // A copy that repeats the last one onto the same place: only what changed in between needs to
    // go, unless something else drew there, or the bitmap was copied elsewhere in between. The
    // bitmap is large enough to be uploaded from shared memory; the first one is not.
    const MemoryBitmap strip = MakeBitmap(screen, 640, 420);
    Fill(strip.dc, RECT{0, 0, 120, 90}, RGB(60, 60, 60));
    BitBlt(screen, 480, 180, 120, 90, strip.dc, 0, 0, SRCCOPY);
    BitBlt(screen, 480, 180, 120, 90, strip.dc, 0, 0, SRCCOPY);
    StretchBlt(strip.dc, 10, 10, 50, 40, art.dc, 0, 0, 160, 120, SRCCOPY);
    BitBlt(screen, 480, 180, 120, 90, strip.dc, 0, 0, SRCCOPY);
    Fill(strip.dc, RECT{70, 50, 110, 80}, RGB(250, 120, 0));
    SetPixel(strip.dc, 5, 80, RGB(0, 250, 250));
    BitBlt(screen, 480, 180, 120, 90, strip.dc, 0, 0, SRCCOPY);
    Fill(screen, RECT{470, 170, 520, 200}, RGB(10, 90, 200));
    SetPixel(strip.dc, 100, 5, RGB(255, 0, 255));
    BitBlt(screen, 480, 180, 120, 90, strip.dc, 0, 0, SRCCOPY);
    BitBlt(screen, 480, 180, 120, 90, strip.dc, 10, 10, SRCCOPY);
    PatBlt(strip.dc, 0, 40, 120, 50, BLACKNESS);
    BitBlt(screen, 480, 180, 120, 90, strip.dc, 10, 10, SRCCOPY);
    Fill(strip.dc, RECT{0, 0, 30, 30}, RGB(255, 255, 255));
    BitBlt(art.dc, 0, 0, 40, 30, strip.dc, 80, 0, SRCCOPY);
    BitBlt(screen, 480, 180, 120, 90, strip.dc, 10, 10, SRCCOPY);
    FreeBitmap(strip);

    // A bitmap wider than the X server's pixmaps can be: the client copies it.
    const MemoryBitmap wide = MakeBitmap(screen, 40000, 4);
    Fill(wide.dc, RECT{39000, 0, 39100, 4}, RGB(250, 250, 130));
    BitBlt(screen, 100, 560, 300, 4, wide.dc, 38900, 0, SRCCOPY);
    FreeBitmap(wide);

    // The client drawing over what the server copied: it needs those pixels first.
    PatBlt(screen, 60, 60, 300, 60, DSTINVERT);
    BitBlt(screen, 20, 300, 160, 120, art.dc, 0, 0, SRCAND);
    BitBlt(screen, 500, 300, 200, 100, screen, 20, 20, SRCCOPY);
    Fill(screen, RECT{200, 250, 260, 420}, RGB(90, 0, 90));

    // A second bitmap: given to the server by a first copy, then drawn on there from the first,
    // then by the client, and copied once more.
    const MemoryBitmap copy = MakeBitmap(screen, 160, 120);
    Fill(copy.dc, RECT{0, 0, 160, 120}, RGB(0, 128, 128));
    BitBlt(screen, 600, 450, 160, 120, copy.dc, 0, 0, SRCCOPY);
    BitBlt(copy.dc, 20, 10, 100, 80, art.dc, 30, 20, SRCCOPY);
    SetPixel(copy.dc, 5, 5, RGB(255, 255, 0));
    PatBlt(copy.dc, 100, 60, 50, 50, PATINVERT);
    BitBlt(screen, 600, 200, 160, 120, copy.dc, 0, 0, SRCCOPY);

    // What the client reads: the window through a bitmap of its own, and the second bitmap.
    const Pixels windowPixels = ReadWindow(screen, width, height, failed);
    const Pixels copyPixels = ReadBitmap(copy, 160, 120, failed);
    const POINT probes[] = {{25, 25}, {70, 70}, {320, 50}, {width - 10, height - 10}, {510, 310}, {230, 300}};
    for (const POINT& p : probes) {
        const uint32_t expected = windowPixels.xrgb[static_cast<size_t>(p.y) * width + p.x];
        const COLORREF got = GetPixel(screen, p.x, p.y);
        if (got != RGB((expected >> 16) & 0xFF, (expected >> 8) & 0xFF, expected & 0xFF)) failed = true;
    }

    FreeBitmap(copy);
    FreeBitmap(art);
    ReleaseDC(window, screen);

    return WriteImages(output, {windowPixels, copyPixels}) && !failed;
}

}  // namespace

int main(int argc, char** argv) {
    return RunReadBackProbe(argc, argv, L"MirrorProbe", u"mirror_probe", DrawAndRead);
}
