// The cursor: its position (the back end's pointer, clamped to the screen) and its shape, of
// which only "shown" or "hidden" reaches the back end.
#include <algorithm>

#include "platform/user/window_manager.h"

namespace platform::user {
namespace {

// The system cursors: distinct handles that no other object has.
struct SystemCursor {
    int id;
};
SystemCursor arrowCursor{32512};
SystemCursor ibeamCursor{32513};

HCURSOR HandleOf(SystemCursor& c) { return reinterpret_cast<HCURSOR>(&c); }

constexpr DWORD kErrorResourceNameNotFound = 1814;

}  // namespace
}  // namespace platform::user

using namespace platform::user;

BOOL WINAPI GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    if (platform::Backend* backend = platform::CurrentBackend()) {
        *point = backend->CursorPosition();
    } else {
        *point = State().cursorFallback;
    }
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    platform::Backend* backend = platform::CurrentBackend();
    if (!backend) {
        State().cursorFallback = POINT{x, y};
        return TRUE;
    }
    const SIZE screen = backend->ScreenSize();
    const POINT clamped{std::clamp<LONG>(x, 0, std::max<LONG>(screen.cx - 1, 0)),
                        std::clamp<LONG>(y, 0, std::max<LONG>(screen.cy - 1, 0))};
    backend->MoveCursor(clamped);
    return TRUE;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    auto& state = State();
    HCURSOR previous = state.cursor;
    state.cursor = cursor;
    if (platform::Backend* backend = platform::CurrentBackend()) backend->ShowCursor(cursor != nullptr);
    return previous;
}

HCURSOR WINAPI GetCursor(void) { return State().cursor; }

HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    // Only the system's own cursors exist; the programs carry none.
    if (!instance) {
        if (name == IDC_ARROW) return HandleOf(arrowCursor);
        if (name == IDC_IBEAM) return HandleOf(ibeamCursor);
    }
    SetError(kErrorResourceNameNotFound);
    return nullptr;
}
