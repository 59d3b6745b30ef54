/*
 * Supplies the window procedure, class registration and dialog procedure that the shell expects
 * from a saver, and records in testSaver what reaches them. The tests set registerResult before a
 * run and read the other fields after it.
 */
#include "tests/shell/test_saver.h"

#include "shell/shell.h"

TestSaverRecord testSaver;

namespace {

// The edit's own procedure, stored when the dialog is initialised; RecordingEditProc passes every
// message on to it.
WNDPROC editProc = nullptr;

LRESULT CALLBACK RecordingEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) testSaver.editKeys.push_back(static_cast<UINT>(wParam));
    // Virtual-key codes fit in a byte, so this bit cannot clash with one.
    if (message == WM_KEYUP) testSaver.editKeys.push_back(static_cast<UINT>(wParam) | 0x10000);
    return CallWindowProcW(editProc, hwnd, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK SaverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        LoadShellStrings();
        SetTimer(hwnd, 200, 50, nullptr);
        break;
    case WM_TIMER:
        ++testSaver.timerTicks;
        break;
    case WM_DESTROY:
        ++testSaver.destroyed;
        KillTimer(hwnd, 200);
        break;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return 0;
    }
    }
    // Messages counted above also go on to the shell; only WM_ERASEBKGND stops here.
    return ShellDefWindowProc(hwnd, message, wParam, lParam);
}

BOOL SaverRegisterClasses(HINSTANCE) { return testSaver.registerResult; }

INT_PTR CALLBACK SaverConfigProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        LoadShellStrings();
        testSaver.dialog = dialog;
        testSaver.dialogOwner = GetWindow(dialog, GW_OWNER);
        HWND edit = GetDlgItem(dialog, 101);
        editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingEditProc)));
        return TRUE;
    }
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dialog, wParam == IDOK ? 1 : 0);
            return TRUE;
        }
        return FALSE;
    default:
        // Zero is WM_NULL, which would be counted as help while helpMessage is unset.
        if (shellState.helpMessage != 0 && message == shellState.helpMessage) ++testSaver.helpMessages;
        return FALSE;
    }
}
