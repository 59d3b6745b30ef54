// The program's main routine: start-up, mode choice, and the save run's message loop.
#include "shell/shell.h"

// Holds the state that start-up fills before either the settings dialog or the saver runs. Static
// storage starts it all zero, so the first movement test records the cursor position instead of
// closing the saver.
ShellState shellState;

int ShellMain() {
    const wchar_t* commandLine = GetCommandLineW();
    shellState.instance = GetModuleHandleW(nullptr);
    LoadStringW(shellState.instance, 1007, shellState.sectionNameWide, 40);
    const wchar_t* arguments = SkipProgramName(commandLine);

    // The string loaded above names the message, so that load must come first.
    shellState.helpMessage = RegisterWindowMessageW(shellState.sectionNameWide);
    if (shellState.helpMessage != 0) {
        // Set before the mode choice, so the filter is in place when the dialog's modal loop
        // starts.
        shellState.helpHook = SetWindowsHookW(WH_MSGFILTER, HelpKeyFilter);
    }

    switch (ChooseShellMode(arguments)) {
    case ShellMode::ConfigureOwned:
        return RunConfigDialog(shellState.instance, TRUE);
    case ShellMode::ConfigureUnowned:
        return RunConfigDialog(shellState.instance, FALSE);
    case ShellMode::Save:
        break;
    }

    if (!CreateSaverWindow(shellState.instance)) return 0;

    MSG msg{};
    // WM_QUIT ends the loop; ShellDefWindowProc posts it on WM_DESTROY with code 0, which becomes
    // the return value.
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (shellState.saverWindow != nullptr) DestroyWindow(shellState.saverWindow);
    if (shellState.helpMessage != 0) UnhookWindowsHook(WH_MSGFILTER, HelpKeyFilter);
    return static_cast<int>(msg.wParam);
}
