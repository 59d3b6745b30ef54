// What a display back end provides to the window manager: the screen, a clock, input, the cursor
// and presenting window surfaces. The headless back end (tests) and the SDL back end implement it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/win32.h"

namespace platform {

enum class InputKind {
    KeyDown,        // virtualKey
    KeyUp,          // virtualKey
    MouseMove,      // point, screen coordinates
    ButtonDown,     // button, point
    ButtonUp,       // button, point
    CloseWindow,    // window: the window manager's close button / the caption's close box
    DeactivateApp,  // another program took the activation
    ActivateApp,    // this program got it back
    EndProgram,     // the program is asked to end, as a task manager asks it (a termination signal)
};

struct InputEvent {
    InputKind kind = InputKind::KeyDown;
    UINT virtualKey = 0;
    int button = 0;  // 0 left, 1 right, 2 middle
    POINT point{};
    HWND window = nullptr;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual SIZE ScreenSize() = 0;
    // Monotonic milliseconds. GetTickCount is its low 32 bits.
    virtual uint64_t Now() = 0;
    // Returns queued input at once if there is some. Otherwise waits (the headless back end moves
    // its virtual clock instead) until input arrives or Now() reaches `deadline`; UINT64_MAX waits
    // without a deadline. Returns false when the deadline came first.
    virtual bool WaitInput(uint64_t deadline, InputEvent& out) = 0;

    virtual POINT CursorPosition() = 0;
    virtual void MoveCursor(POINT screenPoint) = 0;  // already clamped to the screen
    virtual void ShowCursor(bool visible) = 0;

    // A top-level window came into existence; false makes its creation fail (no display).
    virtual bool WindowCreated(HWND window) = 0;
    virtual void WindowDestroyed(HWND window) = 0;
    // Shown, hidden, moved, resized, retitled, enabled or disabled.
    virtual void WindowChanged(HWND window) = 0;
    // The window's surface has been drawn on since the last present; put its dirty part on screen.
    virtual void Present(HWND window) = 0;
    // Called by the window manager each time its queue has gone idle, after presenting.
    virtual void Idle() {}
};

Backend* CurrentBackend();
void SetBackend(std::unique_ptr<Backend> backend);

}  // namespace platform
