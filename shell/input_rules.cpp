#include "shell/input_rules.h"

#include <cstdint>

bool CursorMovedFarEnough(POINT first, POINT current) {
    // Coordinates are 32-bit; distances are taken in 64 bits so that no sum can overflow.
    int64_t dx = static_cast<int64_t>(current.x) - first.x;
    int64_t dy = static_cast<int64_t>(current.y) - first.y;
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    return dx + dy > 3;
}

POINT NudgeFinalPosition(POINT original, POINT readBack) {
    // Neither coordinate took its new value (the bottom-right corner): step back left and up.
    // Otherwise only the vertical step is taken back, past the original row.
    int64_t right = static_cast<int64_t>(original.x) + 1;
    int64_t down = static_cast<int64_t>(original.y) + 1;
    POINT result;
    if (readBack.x != right && readBack.y != down) {
        result.x = static_cast<LONG>(static_cast<int64_t>(original.x) - 1);
    } else {
        result.x = static_cast<LONG>(right);
    }
    result.y = static_cast<LONG>(static_cast<int64_t>(original.y) - 1);
    return result;
}

HelpHookAction DecideHelpHook(int code, UINT message, WPARAM wParam) {
    if (code < 0) return HelpHookAction::PassOn;
    if (code == MSGF_DIALOGBOX) {
        return (message == WM_KEYDOWN && wParam == VK_F1) ? HelpHookAction::PostHelp : HelpHookAction::PassOn;
    }
    return HelpHookAction::Ignore;
}

HWND FindHelpTarget(HWND start, WindowStyleReader styleOf, WindowParentReader parentOf) {
    HWND w = start;
    for (;;) {
        HWND last = w;
        if ((static_cast<DWORD>(styleOf(w)) & WS_CHILD) == 0) return w;
        w = parentOf(w);
        if (w == nullptr) return last;
    }
}
