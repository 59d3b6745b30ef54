// Activation, focus and capture. The order of messages is the platform's: the window losing the
// activation hears it first (WM_NCACTIVATE, WM_ACTIVATE), then WM_ACTIVATEAPP goes to every
// top-level window if the program itself gains or loses it, then the new window gets
// WM_NCACTIVATE and WM_ACTIVATE, and the focus follows.
#include <algorithm>

#include "platform/user/window_manager.h"

namespace platform::user {
namespace {

void SendActivateApp(bool active) {
    for (HWND hwnd : TopLevelWindows()) {
        // Each handle is looked up just before its message, since a handler that ran earlier in
        // the loop may have destroyed that window.
        Window* w = FindWindowRecord(hwnd);
        // lParam names the other program's thread; there is none to name.
        if (w && !w->destroying) SendMessageW(hwnd, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
    }
}

void Deactivate(HWND previous, HWND next) {
    if (!FindWindowRecord(previous)) return;
    SendMessageW(previous, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(next));
    // The handler of WM_NCACTIVATE may have destroyed the window, so it is looked up again.
    if (!FindWindowRecord(previous)) return;
    SendMessageW(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(next));
}

// A window qualifies when it is top-level, visible, enabled, not being destroyed and not the one
// that is leaving; a handle with no record, such as a stale one, fails.
bool CanTakeActivation(HWND hwnd, HWND leaving) {
    Window* w = FindWindowRecord(hwnd);
    return w && hwnd != leaving && !w->destroying && !w->parent && (w->style & WS_VISIBLE) &&
           !(w->style & WS_DISABLED);
}

void SetFocusDirect(HWND next) {
    auto& state = State();
    HWND previous = state.focus;
    if (previous == next) return;
    // Stored before either message is sent, so a handler that asks for the focus sees the new
    // window, and one that sets it again is noticed by the check below.
    state.focus = next;
    if (FindWindowRecord(previous)) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
    // The focus may have moved again while the old window heard of it.
    if (next && state.focus == next && FindWindowRecord(next))
        SendMessageW(next, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

}  // namespace

// The back of zOrder is the top of the screen. With A, B and topmost T in that order, raising A
// takes it out and puts it back before T: B, A, T. A child or an unlisted window is left alone.
void RaiseTopLevel(HWND topLevel) {
    Window* w = FindWindowRecord(topLevel);
    if (!w || w->parent) return;
    auto& z = State().zOrder;
    auto it = std::find(z.begin(), z.end(), topLevel);
    if (it == z.end()) return;
    z.erase(it);
    // Above the others of its band, below any topmost window if it is not one.
    auto place = z.end();
    if (!InTopmostBand(*w)) {
        place = std::find_if(z.begin(), z.end(), [](HWND h) {
            Window* other = FindWindowRecord(h);
            return other && InTopmostBand(*other);
        });
    }
    z.insert(place, topLevel);
    // Its owned windows stay above it.
    for (HWND owned : std::vector<HWND>(z)) {
        // The loop runs over a copy because the recursion erases and inserts in zOrder itself.
        // Raising the owned windows in their old order keeps that order among them.
        Window* o = FindWindowRecord(owned);
        if (o && o->owner == topLevel) RaiseTopLevel(owned);
    }
}

void Activate(HWND topLevel, ActivationCause cause) {
    auto& state = State();
    topLevel = TopLevelOf(topLevel);
    if (!topLevel || state.active == topLevel) return;
    HWND previous = state.active;
    // The state changes before the messages go out, so a nested call for the same window returns
    // at once. Any handler may activate another window or destroy this one; the checks between the
    // messages then end this call and leave the newer activation in place.
    state.active = topLevel;
    state.lastActive = topLevel;
    RaiseTopLevel(topLevel);
    Deactivate(previous, topLevel);
    if (state.active != topLevel) return;
    if (!state.appActive) {
        state.appActive = true;
        SendActivateApp(true);
    }
    if (state.active != topLevel || !FindWindowRecord(topLevel)) return;
    SendMessageW(topLevel, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(previous));
    if (state.active != topLevel || !FindWindowRecord(topLevel)) return;
    const WORD how = cause == ActivationCause::Click ? WA_CLICKACTIVE : WA_ACTIVE;
    SendMessageW(topLevel, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(previous));
    // Whatever the window did with WM_ACTIVATE, the focus ends up inside it.
    if (state.active == topLevel && FindWindowRecord(topLevel) && TopLevelOf(state.focus) != topLevel)
        SetFocusDirect(topLevel);
    if (Backend* backend = CurrentBackend(); backend && FindWindowRecord(topLevel)) backend->WindowChanged(topLevel);
}

void DeactivateApplication() {
    auto& state = State();
    HWND previous = state.active;
    if (!previous && !state.appActive) return;
    state.active = nullptr;
    Deactivate(previous, nullptr);
    if (state.appActive) {
        state.appActive = false;
        SendActivateApp(false);
    }
    // A handler may have activated a window meanwhile; its focus is then kept.
    if (!state.active) SetFocusDirect(nullptr);
    if (Backend* backend = CurrentBackend(); backend && FindWindowRecord(previous)) backend->WindowChanged(previous);
}

void ReactivateApplication() {
    auto& state = State();
    if (state.active) return;
    HWND target = state.lastActive;
    if (!CanTakeActivation(target, nullptr)) {
        target = nullptr;
        for (HWND hwnd : TopLevelWindows()) {
            // There is no break, so the last window that qualifies wins, the one that
            // ActivateOtherThan, searching from the end, would find first.
            if (CanTakeActivation(hwnd, nullptr)) target = hwnd;
        }
    }
    if (target) Activate(target, ActivationCause::Api);
}

void ActivateOtherThan(HWND leaving) {
    Window* w = FindWindowRecord(leaving);
    HWND next = nullptr;
    // The owner comes first, so closing a dialog returns to the window that owns it even if
    // another lies higher.
    if (w && CanTakeActivation(w->owner, leaving)) {
        next = w->owner;
    } else {
        auto z = TopLevelWindows();
        for (auto it = z.rbegin(); it != z.rend(); ++it) {
            if (CanTakeActivation(*it, leaving)) {
                next = *it;
                break;
            }
        }
    }
    if (next) {
        Activate(next, ActivationCause::Api);
    } else {
        DeactivateApplication();
    }
}

// The focus goes to the parent, or to no window when hwnd is top-level or has no record.
void MoveFocusOutOf(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    HWND parent = w ? w->parent : nullptr;
    SetFocusDirect(parent);
}

}  // namespace platform::user

using namespace platform::user;

HWND WINAPI GetActiveWindow(void) { return State().active; }

HWND WINAPI SetActiveWindow(HWND hwnd) {
    auto& state = State();
    HWND previous = state.active;
    if (!hwnd) {
        DeactivateApplication();
        return previous;
    }
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return nullptr;
    }
    // A child cannot be the active window; asking for it changes nothing.
    if (w->parent) return previous;
    Activate(hwnd, ActivationCause::Api);
    return previous;
}

HWND WINAPI GetForegroundWindow(void) { return State().active; }

HWND WINAPI GetFocus(void) { return State().focus; }

HWND WINAPI SetFocus(HWND hwnd) {
    auto& state = State();
    HWND previous = state.focus;
    if (!hwnd) {
        SetFocusDirect(nullptr);
        return previous;
    }
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return nullptr;
    }
    if (hwnd == previous) return previous;
    HWND top = TopLevelOf(hwnd);
    Window* topRecord = FindWindowRecord(top);
    if (!topRecord || (topRecord->style & WS_DISABLED)) return nullptr;
    if (state.active != top) {
        // Activation puts the focus on the top-level window itself unless it was already inside
        // it, and the call below then moves it on to hwnd. A handler may have turned the
        // activation elsewhere or destroyed hwnd, and the answer is then null.
        Activate(top, ActivationCause::Api);
        if (state.active != top || !FindWindowRecord(hwnd)) return nullptr;
    }
    SetFocusDirect(hwnd);
    return previous;
}

HWND WINAPI GetCapture(void) { return State().capture; }

HWND WINAPI SetCapture(HWND hwnd) {
    auto& state = State();
    HWND previous = state.capture;
    if (hwnd && !FindWindowRecord(hwnd)) {
        SetError(kErrorInvalidWindowHandle);
        return nullptr;
    }
    // A null hwnd passes the check above and clears the capture.
    state.capture = hwnd;
    return previous;
}

BOOL WINAPI ReleaseCapture(void) {
    State().capture = nullptr;
    return TRUE;
}
