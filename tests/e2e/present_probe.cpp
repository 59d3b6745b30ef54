// A window on the SDL back end whose surface is changed behind the window manager's back, for the
// end-to-end test of presenting: what was drawn reaches the screen only as far as it was marked.
// Each key press takes one step: the whole surface turns red but only a band is marked drawn;
// then all of it is marked; then the window closes.
#include "platform/platform.h"
#include "platform/user/window_internal.h"
#include "platform/win32.h"
#include "tests/e2e/probe_window.h"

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
    return RunProbeWindow(L"PresentProbe", ProbeProc);
}
