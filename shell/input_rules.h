// The shell's decisions as pure logic over positions, messages and a window tree, kept free of
// platform calls so that they can be checked as tables.
#pragma once

#include "platform/win32.h"

// True when the cursor is more than three pixels (horizontal plus vertical distance) away from
// the first recorded point.
bool CursorMovedFarEnough(POINT first, POINT current);

// Where the click nudge finally puts the cursor: it was at `original`, was set to one right and
// one down, and read back as `readBack`.
POINT NudgeFinalPosition(POINT original, POINT readBack);

enum class HelpHookAction { PassOn, PostHelp, Ignore };
HelpHookAction DecideHelpHook(int code, UINT message, WPARAM wParam);

// The window the help message goes to: the first window, going up from `start`, that is not a
// child window; a child whose parent reads as null is its own target.
typedef LONG (*WindowStyleReader)(HWND window);
typedef HWND (*WindowParentReader)(HWND window);
HWND FindHelpTarget(HWND start, WindowStyleReader styleOf, WindowParentReader parentOf);
