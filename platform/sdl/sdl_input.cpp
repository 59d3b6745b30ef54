/*
 * Turns SDL's events into the program's InputEvents. The back end's WaitInput passes in what it
 * takes from SDL's queue: true means `out` holds input to hand on, false that the event was
 * dropped or dealt with here, and the wait goes on. HostWindows supplies the window and the screen
 * coordinates, and its record of whether the program is active decides which focus events become
 * activation events.
 */
#include "platform/sdl/sdl_input.h"

#include "platform/sdl/sdl_key_map.h"
#include "platform/sdl/sdl_x11_bridge.h"

namespace platform::sdl {

namespace {

bool TranslateKey(const SDL_KeyboardEvent& key, const HostWindows& windows, InputEvent& out) {
    const UINT vk = VirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode, (key.keysym.mod & KMOD_NUM) != 0);
    // Zero stands for a key without a virtual key code, which is dropped.
    if (vk == 0) return false;
    out.kind = key.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
    out.virtualKey = vk;
    // Null when the host window is not ours; unlike a button press, the key is still reported.
    out.window = windows.WindowOf(key.windowID);
    return true;
}

bool TranslateButton(const SDL_MouseButtonEvent& button, const HostWindows& windows, InputEvent& out) {
    // The numberings differ in order, not just in their start: SDL has left 1, middle 2, right 3,
    // the program left 0, right 1, middle 2. Other buttons are dropped.
    switch (button.button) {
    case SDL_BUTTON_LEFT: out.button = 0; break;
    case SDL_BUTTON_RIGHT: out.button = 1; break;
    case SDL_BUTTON_MIDDLE: out.button = 2; break;
    default: return false;
    }
    if (!windows.ToScreen(button.windowID, button.x, button.y, out.point)) return false;
    out.kind = button.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonDown : InputKind::ButtonUp;
    out.window = windows.WindowOf(button.windowID);
    return true;
}

bool TranslateWindowEvent(const SDL_WindowEvent& event, HostWindows& windows, InputEvent& out) {
    const HWND window = windows.WindowOf(event.windowID);
    // Late news of a window that is gone (its focus loss is sent as it is destroyed).
    if (window == nullptr) return false;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        out.kind = InputKind::CloseWindow;
        out.window = window;
        return true;
    case SDL_WINDOWEVENT_EXPOSED:
        windows.PresentAll(event.windowID);
        return false;
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
        // Read before FocusArrived sets it to true. Focus that moves between our own windows thus
        // updates the focused window without a second ActivateApp.
        const bool wasActive = windows.ProgramActive();
        windows.FocusArrived(event.windowID);
        if (wasActive) return false;
        out.kind = InputKind::ActivateApp;
        out.window = window;
        return true;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Focus moving between our own windows leaves the keyboard with one of them.
        if (SDL_GetKeyboardFocus() != nullptr || !windows.ProgramActive()) return false;
        // Clears the active flag, so a further focus loss is dropped by the test above and the
        // program hears of one deactivation.
        windows.FocusLeftProgram();
        out.kind = InputKind::DeactivateApp;
        out.window = window;
        return true;
    default:
        return false;
    }
}

}  // namespace

bool TranslateEvent(const SDL_Event& event, HostWindows& windows, display::PointerTracker& pointer, InputEvent& out) {
    // Cleared first, so nothing from an earlier event, or from one given up halfway, reaches the
    // caller.
    out = InputEvent{};
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return TranslateKey(event.key, windows, out);
    case SDL_MOUSEMOTION: {
        POINT screen{};
        const bool ours = windows.ToScreen(event.motion.windowID, event.motion.x, event.motion.y, screen);
        // Told even of motions over windows that are not ours: CursorPosition skips motions queued
        // before a warp by their number, so the tracker must hear of each one that leaves the
        // queue.
        pointer.MotionTaken(ours ? &screen : nullptr);
        if (!ours) return false;
        out.kind = InputKind::MouseMove;
        out.point = screen;
        out.window = windows.WindowOf(event.motion.windowID);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return TranslateButton(event.button, windows, out);
    case SDL_WINDOWEVENT:
        return TranslateWindowEvent(event.window, windows, out);
    case SDL_SYSWMEVENT:
        if (x11::X11Mirror* drawnOn = ForeignlyDrawnMirror(event.syswm.msg)) {
            MirrorDrawnOnByOthers(*drawnOn);
            return false;
        }
        // xscreensaver's window has a new size: the screen has.
        if (TakeHostResize(event.syswm.msg)) {
            // WaitInput also reacts to this kind, by asking for the display's refresh rate again.
            out.kind = InputKind::DisplayChanged;
            return true;
        }
        // xscreensaver's window has gone, and ours inside it: the run has nowhere left to show.
        if (!IsChildGone(event.syswm.msg)) return false;
        // The same kind that an end signal yields, so the program ends the same way.
        out.kind = InputKind::EndProgram;
        return true;
    default:
        return false;
    }
}

}  // namespace platform::sdl
