// The full-screen saver window and the shell's default handling of its messages: any key, any
// button or a real movement of the mouse ends the saver.
#include "shell/input_rules.h"
#include "shell/shell.h"

namespace {

const wchar_t kSaverClassName[] = L"WindowsScreenSaverClass";

void RunMovementTest(HWND hwnd) {
    if (shellState.firstCursorKnown == 0) {
        GetCursorPos(&shellState.firstCursorPos);
        shellState.firstCursorKnown = 1;
        return;
    }
    POINT current{};
    GetCursorPos(&current);
    if (CursorMovedFarEnough(shellState.firstCursorPos, current)) PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

// Moves the cursor off the clicked pixel before the saver closes.
void NudgeCursor() {
    POINT original{};
    GetCursorPos(&original);
    SetCursorPos(original.x + 1, original.y + 1);
    POINT readBack{};
    GetCursorPos(&readBack);
    POINT final = NudgeFinalPosition(original, readBack);
    SetCursorPos(final.x, final.y);
}

// The whole desktop, which the saver window covers.
SIZE DesktopSize() {
    HDC screen = GetDC(nullptr);
    SIZE size{GetDeviceCaps(screen, DESKTOPHORZRES), GetDeviceCaps(screen, DESKTOPVERTRES)};
    ReleaseDC(nullptr, screen);
    return size;
}

}  // namespace

BOOL CreateSaverWindow(HINSTANCE instance) {
    WNDCLASSW windowClass{};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = shellState.saverWindowProc != nullptr ? shellState.saverWindowProc : SaverWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(100));
    windowClass.hCursor = nullptr;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kSaverClassName;
    if (RegisterClassW(&windowClass) == 0) return 0;

    const SIZE desktop = DesktopSize();
    HWND window = CreateWindowExW(WS_EX_TOPMOST, kSaverClassName, L"",
                                  WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, desktop.cx,
                                  desktop.cy, nullptr, nullptr, instance, nullptr);
    shellState.saverWindow = window;
    return window != nullptr ? 1 : 0;
}

LRESULT ShellDefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        if (wParam == 0) RunMovementTest(hwnd);
        break;
    case WM_MOUSEMOVE:
        RunMovementTest(hwnd);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        NudgeCursor();
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        break;
    case WM_SETCURSOR:
        SetCursor(nullptr);
        break;
    case WM_NCACTIVATE:
        if (wParam == 0) return 0;
        break;
    case WM_SYSCOMMAND:
        if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return 0;
        break;
    case WM_DISPLAYCHANGE: {
        // The screen has a new size: the window covers it again, all black until the next frame.
        const SIZE desktop = DesktopSize();
        MoveWindow(hwnd, 0, 0, desktop.cx, desktop.cy, TRUE);
        InvalidateRect(hwnd, nullptr, TRUE);
        break;
    }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
