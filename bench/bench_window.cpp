#include "bench/bench_window.h"

#include "savers/common/saver_common.h"
#include "shell/shell.h"

HWND BenchSaverWindow() {
    // The class can be registered only once per process, so there is one window for all runs.
    static const HWND window = [] {
        shellState.instance = GetModuleHandleW(nullptr);
        if (!CreateSaverWindow(shellState.instance)) return HWND{};
        KillTimer(shellState.saverWindow, kFrameTimerId);
        DrainMessages();
        return shellState.saverWindow;
    }();
    return window;
}

void DrainMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
