// A window on the SDL back end whose surface is changed behind the window manager's back, for the
// end-to-end test of presenting: what was drawn reaches the screen only as far as it was marked.
// Each key press takes one step: the whole surface turns red but only a band is marked drawn;
// then all of it is marked; then the window closes.
#include "platform/platform.h"
#include "platform/user/window_internal.h"
#include "platform/win32.h"

namespace {

constexpr RECT kBand{100, 50, 300, 150};
int step = 0;

void PaintRedAndMark(HWND hwnd, bool whole) {
    platform::user::Window* w = platform::user::FindWindowRecord(hwnd);
    if (w == nullptr || !w->surface) return;
    for (uint32_t& pixel : w->surface->pixels) pixel = 0xFF0000;
    w->surface->MarkDirty(whole ? RECT{0, 0, w->surface->width, w->surface->height} : kBand);
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if (step < 2) {
            PaintRedAndMark(hwnd, step == 1);
        } else {
            DestroyWindow(hwnd);
        }
        ++step;
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    PlatformInitialize(argc, argv);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ProbeProc;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = L"PresentProbe";
    if (RegisterClassW(&windowClass) == 0) return 2;
    HDC screen = GetDC(nullptr);
    const int width = GetDeviceCaps(screen, DESKTOPHORZRES);
    const int height = GetDeviceCaps(screen, DESKTOPVERTRES);
    ReleaseDC(nullptr, screen);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, L"PresentProbe", L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return 3;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
