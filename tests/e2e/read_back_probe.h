// The frame of a probe that draws once and writes what it read back: a first key runs its drawing
// on the window, a second ends the probe. With --headless it runs on the headless back end, at
// 800 x 600, which presses both keys itself.
//   PROBE OUTPUT              on the display
//   PROBE --headless OUTPUT   the same on the headless back end
#pragma once

#include <cstdio>
#include <cstring>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "tests/e2e/probe_window.h"

namespace read_back_probe {

// Draws on the window and writes to `output`; false when something it read or wrote failed.
using Drawing = bool (*)(HWND window, const char* output);

struct State {
    Drawing draw = nullptr;
    const char* output = nullptr;
    int keys = 0;
    bool failed = false;
};

inline State& Probe() {
    static State state;
    return state;
}

inline LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if (Probe().keys++ == 0) {
            if (!Probe().draw(hwnd, Probe().output)) Probe().failed = true;
        } else {
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace read_back_probe

// The probe's main: 2 for a wrong command line, 4 when the drawing failed or left GDI objects.
inline int RunReadBackProbe(int argc, char** argv, const wchar_t* className, const char16_t* commandLine,
                            read_back_probe::Drawing draw) {
    const bool headlessRun = argc == 3 && std::strcmp(argv[1], "--headless") == 0;
    if (argc != 2 && !headlessRun) {
        std::fprintf(stderr, "usage: %s [--headless] OUTPUT\n", argv[0]);
        return 2;
    }
    read_back_probe::Probe().draw = draw;
    read_back_probe::Probe().output = argv[argc - 1];
    if (headlessRun) {
        headless::Options options;
        options.width = 800;
        options.height = 600;
        options.commandLine = commandLine;
        headless::Start(options);
        headless::PressKey('A');
        headless::PressKey('A');
    } else {
        PlatformInitialize(argc, argv);
    }
    const int code = RunProbeWindow(className, read_back_probe::ProbeProc);
    if (PlatformLiveGdiObjects() != 0 || PlatformLiveDeviceContexts() != 0) read_back_probe::Probe().failed = true;
    return read_back_probe::Probe().failed ? 4 : code;
}
