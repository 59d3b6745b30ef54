#include "platform/display/window_placement.h"

#include <algorithm>

namespace platform::display {

Placement PlaceWindow(DWORD style, DWORD exStyle, const RECT& windowRect, const RECT& insets, SIZE screen) {
    Placement p;
    p.alwaysOnTop = (exStyle & WS_EX_TOPMOST) != 0;
    p.decorated = (style & WS_CAPTION) == WS_CAPTION;
    const bool covers = windowRect.left <= 0 && windowRect.top <= 0 && windowRect.right >= screen.cx &&
                        windowRect.bottom >= screen.cy && screen.cx > 0 && screen.cy > 0;
    if (!p.decorated && covers) {
        // A saver's window: exactly the display, above everything.
        p.coversScreen = true;
        p.alwaysOnTop = true;
        p.width = screen.cx;
        p.height = screen.cy;
        return p;
    }
    p.x = windowRect.left + insets.left;
    p.y = windowRect.top + insets.top;
    // A host window cannot be empty: a zero-sized client area still gets one pixel.
    p.width = std::max<int>(1, (windowRect.right - insets.right) - p.x);
    p.height = std::max<int>(1, (windowRect.bottom - insets.bottom) - p.y);
    return p;
}

}  // namespace platform::display
