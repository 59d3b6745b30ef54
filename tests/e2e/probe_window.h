// The one window of an end-to-end probe program: black, borderless, topmost, covering the screen.
#pragma once

#include "platform/win32.h"

// Registers `className` with `proc`, shows the window and runs the message loop until it quits.
// Returns the quit code; 2 when the class cannot be registered, 3 when the window cannot be made.
inline int RunProbeWindow(const wchar_t* className, WNDPROC proc) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = proc;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = className;
    if (RegisterClassW(&windowClass) == 0) return 2;
    HDC screen = GetDC(nullptr);
    const int width = GetDeviceCaps(screen, DESKTOPHORZRES);
    const int height = GetDeviceCaps(screen, DESKTOPVERTRES);
    ReleaseDC(nullptr, screen);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, className, L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return 3;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
