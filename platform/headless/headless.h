// The headless back end: a virtual screen, a virtual clock and scripted input, for tests.
// When the program's queue is idle the clock jumps to the next due timer or scripted action, so
// runs are fast and the same every time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace headless {

struct Options {
    int width = 640;
    int height = 480;
    std::u16string commandLine = u"SAVER /s";
    POINT cursor{320, 240};
    // The platform's interface drawn this many times larger, as on a display of 96 x this dpi.
    int interfaceScale = 1;
    // Virtual time after which a run is ended (WM_QUIT) and TimedOut() reports it.
    uint64_t timeLimitMs = 600000;
};

// Installs the headless back end and resets the platform as at a process's start: no windows,
// classes, timers or hooks, an empty queue, the clock at 0 (GetTickCount starts at 0x10000).
void Start(const Options& options);

// Script: `action` runs when the virtual clock reaches `timeMs` (milliseconds since Start) and
// the program is waiting for a message. Actions usually inject input with the calls below.
void At(uint64_t timeMs, std::function<void()> action);
// Called each time the program's queue has gone idle, after the screen was composed.
void OnIdle(std::function<void()> callback);

// Input, queued at once (call from an action, an idle callback, or before the run).
void KeyDown(UINT virtualKey);
void KeyUp(UINT virtualKey);
void PressKey(UINT virtualKey);                   // down then up
void TypeText(std::u16string_view text);          // digits, letters, '-', ' ' as key presses
void MoveMouse(int x, int y);                     // screen coordinates
void ButtonDown(int button);                      // 0 left, 1 right, 2 middle, at the cursor
void ButtonUp(int button);
void Click(int button);
void ClickAt(int x, int y);                       // left button at a point
void CloseBox(HWND topLevel);                     // the caption's close box
void DeactivateApp();                             // another program takes the activation
void ActivateApp();                               // and gives it back
void EndProgram();                                // the process is asked to end (a termination signal)
void ResizeScreen(int width, int height);         // the screen takes a new size, and says so

uint64_t Now();                                   // virtual ms since Start
unsigned TimerMessages();                         // WM_TIMER messages dispatched since Start
unsigned Presents();                              // surface presents since Start
bool TimedOut();
bool CursorVisible();                             // false after SetCursor(NULL)

// The composed screen: desktop, then top-level windows bottom to top.
int ScreenWidth();
int ScreenHeight();
uint32_t ScreenPixel(int x, int y);               // 0x00RRGGBB
std::vector<uint32_t> Screen();
bool SaveScreenPng(const char* path);

}  // namespace headless
