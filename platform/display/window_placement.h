// Where and how a top-level window appears as a host window.
#pragma once

#include "platform/win32.h"

namespace platform::display {

struct Placement {
    int x = 0;  // the client area's top-left corner on the screen
    int y = 0;
    int width = 1;
    int height = 1;
    bool decorated = false;   // a captioned window: the host's window manager draws the frame
    bool alwaysOnTop = false;
    bool coversScreen = false;
};

// `windowRect` is the whole window in screen coordinates and `insets` its frame and caption on
// each side, as the window manager computes them for the style.
Placement PlaceWindow(DWORD style, DWORD exStyle, const RECT& windowRect, const RECT& insets, SIZE screen);

}  // namespace platform::display
