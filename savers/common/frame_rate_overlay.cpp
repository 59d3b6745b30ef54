#include "savers/common/frame_rate_overlay.h"

#include "savers/common/frame_rate.h"
#include "shell/shell.h"

namespace {

// Between the text and the screen's edges, as the standard hacks leave it.
constexpr int kMargin = 10;

FrameRateCount frameRate;

void DrawFrameRate(HWND hwnd) {
    if (frameRate.text[0] == 0) return;
    wchar_t text[sizeof frameRate.text];
    int length = 0;
    for (; frameRate.text[length] != 0; ++length) text[length] = static_cast<wchar_t>(frameRate.text[length]);
    text[length] = 0;
    RECT client{};
    GetClientRect(hwnd, &client);
    HDC dc = GetDC(hwnd);
    DrawFrameRateText(dc, client, text);
    ReleaseDC(hwnd, dc);
}

// The saver's own procedure first, so that the text lands on the frame it has just drawn.
LRESULT CALLBACK FrameRateWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = SaverWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_TIMER:
        CountFrame(frameRate, GetTickCount());
        DrawFrameRate(hwnd);
        break;
    case WM_PAINT:
        DrawFrameRate(hwnd);
        break;
    }
    return result;
}

}  // namespace

void ShowFrameRate() {
    frameRate = FrameRateCount{};
    shellState.saverWindowProc = FrameRateWindowProc;
}

void DrawFrameRateText(HDC dc, const RECT& client, const wchar_t* text) {
    int length = 0;
    while (text[length] != 0) ++length;
    SIZE size{};
    if (!GetTextExtentPoint32W(dc, text, length, &size)) return;
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, OPAQUE);
    TextOutW(dc, client.left + kMargin, client.bottom - kMargin - size.cy, text, length);
}
