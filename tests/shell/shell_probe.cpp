// A saver program of the tests' own for the Windows build: the real shell over the real
// platform, driven from inside by a timer with ordinary Win32 calls. The scenario comes from the
// environment variable KOPARU_PROBE; the exit code tells how the run ended.
#include <windows.h>

#include <cstring>

#include "shell/shell.h"

namespace {

char scenario[32];
int step;

bool Is(const char* name) { return std::strcmp(scenario, name) == 0; }

void SaveStep(HWND hwnd) {
    ++step;
    if (Is("key") && step == 2) PostMessageW(hwnd, WM_KEYDOWN, 'A', 1);
    if (Is("altf4") && step == 2) PostMessageW(hwnd, WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
    if (Is("click") && step == 2) {
        SetCursorPos(200, 200);
        PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 200));
    }
    if (Is("sysclose") && step == 2) {
        // Refused: the window stays, and the run ends with the probe's own code.
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
        if (IsWindow(hwnd)) PostQuitMessage(6);
    }
    if (Is("move4") || Is("move3")) {
        // The first movement records; then one pixel a step, or back and forth within three.
        static const int away[] = {300, 301, 302, 303, 304};
        static const int around[] = {300, 301, 302, 303, 301, 299};
        const int* path = Is("move4") ? away : around;
        int length = Is("move4") ? 5 : 6;
        if (step <= length) {
            SetCursorPos(path[step - 1], 300);
            SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(path[step - 1], 300));
        }
    }
    // Nothing closed the saver: end with a code of the probe's own.
    if (step == 20) PostQuitMessage(5);
}

}  // namespace

LRESULT CALLBACK SaverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        GetEnvironmentVariableA("KOPARU_PROBE", scenario, sizeof scenario);
        // Wherever the platform's own first mouse message comes from, it finds the cursor here.
        SetCursorPos(300, 300);
        SetTimer(hwnd, 1, 50, nullptr);
        break;
    case WM_TIMER:
        SaveStep(hwnd);
        break;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return 0;
    }
    }
    return ShellDefWindowProc(hwnd, message, wParam, lParam);
}

BOOL SaverRegisterClasses(HINSTANCE) {
    GetEnvironmentVariableA("KOPARU_PROBE", scenario, sizeof scenario);
    return Is("noclasses") ? 0 : 1;
}

INT_PTR CALLBACK SaverConfigProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        LoadShellStrings();
        SetTimer(dialog, 1, 50, nullptr);
        return TRUE;
    case WM_TIMER:
        ++step;
        if (step == 2) {
            HWND focus = GetFocus();
            if (focus == nullptr) focus = GetDlgItem(dialog, 101);
            if (Is("ok")) PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 1);
            if (Is("cancel")) PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 1);
            if (Is("f1")) PostMessageW(focus, WM_KEYDOWN, VK_F1, 1);
        }
        if (step == 40) EndDialog(dialog, 0);
        return FALSE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dialog, wParam == IDOK);
            return TRUE;
        }
        return FALSE;
    default:
        // F1 reached the dialog as the help message: say so through the exit code.
        if (shellState.helpMessage != 0 && message == shellState.helpMessage) ExitProcess(42);
        return FALSE;
    }
}
