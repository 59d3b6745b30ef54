// A window that shows a moving view of a canvas twice its size, black with sprites on it, as the
// field saver's does, for the end-to-end test of how the SDL back end moves such a view on the
// display: through each way the window's pixels can stop being the last view (the program reading
// them back, an exposure, a resize, another client drawing on it, more sprites than are followed),
// the screen must show what the headless back end computes. In its burst, a timer far faster than
// the display's refresh moves the view and then stops: the screen must end at the last view.
//   view_probe probe|burst              on the display; each key takes the next step, the last one ends
//   view_probe --headless OUTPUT [burst]  the same on the headless back end, writing the window's
//                                       client area after each step to OUTPUT as binary PPM images
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "tests/e2e/probe_pixels.h"
#include "tests/e2e/probe_window.h"

namespace {

constexpr int kSteps = 8;  // the key after them ends the probe
constexpr int kSpriteWidth = 48, kSpriteHeight = 36;
// The burst: the first view, then rounds of frames as fast as timers go, each round followed by
// a pause. The last frame of a round most often falls in a refresh that has had its present
// already: only the back end's wake at the next refresh can send it.
constexpr int kRounds = 6, kRoundFrames = 50;
constexpr UINT_PTR kBurstTimer = 1;

bool burst = false;
int burstFrames = 0;

const char* output = nullptr;  // headless only
bool failed = false;
int step = 0;
std::vector<Pixels> afterSteps;

MemoryBitmap canvas{};
MemoryBitmap sprite{};
int canvasWidth = 0, canvasHeight = 0;
POINT view{};
POINT velocity{-9, -7};

SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return SIZE{client.right, client.bottom};
}

void Frame(HWND window) {
    const SIZE size = ClientSize(window);
    view.x += velocity.x;
    view.y += velocity.y;
    if (view.x <= 0 || view.x >= canvasWidth - size.cx) velocity.x = -velocity.x;
    if (view.y <= 0 || view.y >= canvasHeight - size.cy) velocity.y = -velocity.y;
    HDC dc = GetDC(window);
    BitBlt(dc, 0, 0, size.cx, size.cy, canvas.dc, view.x, view.y, SRCCOPY);
    ReleaseDC(window, dc);
}

void Frames(HWND window, int count) {
    for (int i = 0; i < count; ++i) Frame(window);
}

void BuildCanvas(HWND window) {
    HDC dc = GetDC(window);
    const SIZE size = ClientSize(window);
    canvasWidth = 2 * size.cx;
    canvasHeight = 2 * size.cy;
    canvas = MakeBitmap(dc, canvasWidth, canvasHeight);
    sprite = MakeBitmap(dc, kSpriteWidth, kSpriteHeight);
    ReleaseDC(window, dc);
    Fill(sprite.dc, RECT{0, 0, 24, 18}, RGB(200, 30, 30));
    Fill(sprite.dc, RECT{24, 0, 48, 18}, RGB(30, 200, 30));
    Fill(sprite.dc, RECT{0, 18, 24, 36}, RGB(30, 30, 200));
    Fill(sprite.dc, RECT{24, 18, 48, 36}, RGB(220, 220, 40));
    PatBlt(canvas.dc, 0, 0, canvasWidth, canvasHeight, BLACKNESS);
    uint32_t state = 12345;
    for (int i = 0; i < 150; ++i) {
        state = state * 1103515245u + 12345u;
        const int x = static_cast<int>((state >> 8) % static_cast<uint32_t>(canvasWidth - kSpriteWidth));
        state = state * 1103515245u + 12345u;
        const int y = static_cast<int>((state >> 8) % static_cast<uint32_t>(canvasHeight - kSpriteHeight));
        BitBlt(canvas.dc, x, y, kSpriteWidth, kSpriteHeight, sprite.dc, 0, 0, SRCCOPY);
    }
    view = POINT{size.cx / 2, size.cy / 2};
}

// More small boxes on the canvas than the display back end follows one by one.
void Scribble() {
    for (int i = 0; i < 400; ++i) {
        const int x = (i * 97) % (canvasWidth - 6), y = (i * 61) % (canvasHeight - 4);
        Fill(canvas.dc, RECT{x, y, x + 6, y + 4}, RGB(i & 0xFF, 255 - (i & 0xFF), 128));
    }
}

void TakeStep(HWND window) {
    switch (step) {
    case 0:  // the first view, whole, then moves
        BuildCanvas(window);
        Frame(window);
        Frames(window, 5);
        break;
    case 1: {  // moves, then the program reads its window: the client's pixels are this view now
        Frames(window, 5);
        HDC dc = GetDC(window);
        const SIZE size = ClientSize(window);
        ReadWindow(dc, size.cx, size.cy, failed);
        ReleaseDC(window, dc);
        break;
    }
    case 2:  // moves away from the view the client holds
    case 3:  // after an exposure of the window
    case 5:  // in the smaller window
    case 6:  // after another client drew on the window
        Frames(window, 5);
        break;
    case 4: {  // a smaller window, which the display exposes: it shows what the client holds
        const SIZE size = ClientSize(window);
        MoveWindow(window, 0, 0, size.cx - 120, size.cy - 90, FALSE);
        break;
    }
    case 7:  // more ink than is followed
        Scribble();
        Frames(window, 3);
        break;
    }
}

// The headless run keeps what the window shows after a step.
void KeepStep(HWND window) {
    if (output == nullptr) return;
    HDC dc = GetDC(window);
    const SIZE size = ClientSize(window);
    afterSteps.push_back(ReadWindow(dc, size.cx, size.cy, failed));
    ReleaseDC(window, dc);
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if (step == (burst ? 1 + kRounds : kSteps)) {
            DestroyWindow(hwnd);
            return 0;
        }
        if (burst && step >= 1) {
            SetTimer(hwnd, kBurstTimer, 1, nullptr);
        } else {
            TakeStep(hwnd);
            KeepStep(hwnd);
        }
        ++step;
        return 0;
    case WM_TIMER:
        Frame(hwnd);
        if (++burstFrames % kRoundFrames == 0) {
            // A pause: the last frame must reach the screen though nothing more happens.
            KillTimer(hwnd, kBurstTimer);
            KeepStep(hwnd);
            // The headless run takes its rounds one after another; on the display a key starts each.
            if (output != nullptr && burstFrames == kRounds * kRoundFrames) {
                DestroyWindow(hwnd);
            } else if (output != nullptr) {
                SetTimer(hwnd, kBurstTimer, 1, nullptr);
            }
        }
        return 0;
    case WM_ERASEBKGND:
        // Nothing is painted but the views: a window that lost its pixels shows whatever the
        // display makes of it until the next view.
        return 1;
    case WM_DESTROY:
        FreeBitmap(sprite);
        FreeBitmap(canvas);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool headlessRun = (argc == 3 || argc == 4) && std::strcmp(argv[1], "--headless") == 0;
    burst = headlessRun ? argc == 4 && std::strcmp(argv[3], "burst") == 0 : argc == 2 && std::strcmp(argv[1], "burst") == 0;
    if ((argc != 2 && !headlessRun) || (argc == 4 && !burst)) {
        std::fprintf(stderr, "usage: %s probe|burst | --headless OUTPUT [burst]\n", argv[0]);
        return 2;
    }
    if (headlessRun) {
        output = argv[2];
        headless::Options options;
        options.width = 800;
        options.height = 600;
        options.commandLine = u"view_probe";
        headless::Start(options);
        // The burst's end ends the headless run.
        for (int i = 0; i <= (burst ? 1 : kSteps); ++i) headless::PressKey('A');
    } else {
        PlatformInitialize(argc, argv);
    }
    const int code = RunProbeWindow(L"ViewProbe", ProbeProc);
    if (output != nullptr && !WriteImages(output, afterSteps)) failed = true;
    if (PlatformLiveGdiObjects() != 0 || PlatformLiveDeviceContexts() != 0) failed = true;
    return failed ? 4 : code;
}
