// Input from the back end turned into the platform's messages: keys go to the focus window (to
// the active window, as system keys, when nothing has the focus), the mouse to the window under
// the cursor unless a window has captured it. A disabled window gets none of it.
#include <algorithm>

#include "platform/user/window_manager.h"

namespace platform::user {
namespace {

// Turns queued back-end events into window messages one at a time, when the program asks for one.
// TakeInputMessage walks the queue and has Route work out the window, message and parameters
// without changing any state, so a peek and a later removal go through the same steps. Only a
// removal notes the click, offers activation and asks for the cursor. The key table therefore
// follows the events already taken from the queue, not those still waiting in it, and Route must
// run before the table is updated for its event.
constexpr uint8_t kDown = 0x80;
constexpr uint8_t kToggled = 0x01;
constexpr UINT kDoubleClickMs = 500;  // GetDoubleClickTime's default
constexpr LONG kDoubleClickSlop = 2;  // half of SM_CXDOUBLECLK
constexpr LRESULT kActivateAndEat = 2;
constexpr LRESULT kNoActivateAndEat = 4;

struct Routed {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    POINT point{};
};

bool IsDown(const uint8_t* keys, UINT vk) { return (keys[vk & 0xFF] & kDown) != 0; }

UINT ButtonKey(int button) { return button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON; }

WPARAM MouseKeyFlags(const uint8_t* keys) {
    WPARAM flags = 0;
    if (IsDown(keys, VK_LBUTTON)) flags |= MK_LBUTTON;
    if (IsDown(keys, VK_RBUTTON)) flags |= MK_RBUTTON;
    if (IsDown(keys, VK_MBUTTON)) flags |= MK_MBUTTON;
    if (IsDown(keys, VK_SHIFT)) flags |= MK_SHIFT;
    if (IsDown(keys, VK_CONTROL)) flags |= MK_CONTROL;
    return flags;
}

bool ScreenRectContains(HWND hwnd, POINT point) {
    RECT r{};
    return GetWindowRect(hwnd, &r) && PtInRect(&r, point);
}

// The first visible child containing the point wins at each level, and the search goes down from
// there without coming back to its siblings. With no such child, the window itself is the answer.
HWND DeepestChildAt(HWND hwnd, POINT point) {
    for (HWND child : ChildrenOf(hwnd)) {
        Window* c = FindWindowRecord(child);
        if (c && (c->style & WS_VISIBLE) && ScreenRectContains(child, point)) return DeepestChildAt(child, point);
    }
    return hwnd;
}

// The list is searched from its end, so the last of several overlapping windows gets the point.
// Hidden windows are looked through, but disabled ones are not: RouteMouse then drops the event
// instead of trying the window behind.
HWND WindowAt(POINT point) {
    auto z = TopLevelWindows();
    for (auto it = z.rbegin(); it != z.rend(); ++it) {
        Window* w = FindWindowRecord(*it);
        if (w && (w->style & WS_VISIBLE) && ScreenRectContains(*it, point)) return DeepestChildAt(*it, point);
    }
    return nullptr;
}

bool RouteKey(const InputEvent& e, Routed& out) {
    auto& state = State();
    const bool noFocus = state.focus == nullptr;
    HWND target = noFocus ? state.active : state.focus;
    if (!target || !IsEnabledChain(target)) return false;
    const UINT vk = e.virtualKey & 0xFF;
    const bool down = e.kind == InputKind::KeyDown;
    // The release of Alt itself counts as Alt already up, though the table still shows it down.
    const bool altDown = down ? (IsDown(state.keyState, VK_MENU) || vk == VK_MENU) : IsDown(state.keyState, VK_MENU) && vk != VK_MENU;
    const bool controlDown = IsDown(state.keyState, VK_CONTROL);
    // Control together with Alt makes an ordinary key message, unless nothing has the focus or the
    // key is Alt or F10.
    const bool system = noFocus || (altDown && !controlDown) || vk == VK_MENU || vk == VK_F10;
    LPARAM lParam = 1;
    if (altDown) lParam |= 1 << 29;
    if (down) {
        // The table still holds the state before this event, so a key found down here is
        // repeating. Alt+F gives 0x20000001 at first and 0x60000001 while it is held.
        if (IsDown(state.keyState, vk)) lParam |= 1 << 30;
        out.message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    } else {
        // A release has both the previous-state and the transition bit set: 0xC0000001 without
        // Alt.
        lParam |= static_cast<LPARAM>(3u << 30);
        out.message = system ? WM_SYSKEYUP : WM_KEYUP;
    }
    out.window = target;
    out.wParam = vk;
    // Going through 32 unsigned bits keeps the top bit from spreading into the upper half of a
    // wider LPARAM.
    out.lParam = static_cast<LPARAM>(static_cast<uint32_t>(lParam));
    GetCursorPos(&out.point);
    return true;
}

UINT ButtonMessage(int button, bool down, bool doubleClick) {
    static const UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const UINT ups[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static const UINT doubles[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    const int i = std::clamp(button, 0, 2);
    return !down ? ups[i] : doubleClick ? doubles[i] : downs[i];
}

// Window, button, time and place must all match the last press, limits included: after a press at
// (10, 10), one at (12, 8) within 500 ms counts, one at (13, 10) does not. The window class must
// also ask for double clicks.
bool IsDoubleClick(HWND target, UINT downMessage, POINT point, uint64_t now) {
    Window* w = FindWindowRecord(target);
    const LastClick& last = State().lastClick;
    if (!w || !(w->windowClass->style & CS_DBLCLKS) || !last.valid) return false;
    return last.window == target && last.message == downMessage && now - last.time <= kDoubleClickMs &&
           std::abs(point.x - last.point.x) <= kDoubleClickSlop && std::abs(point.y - last.point.y) <= kDoubleClickSlop;
}

bool RouteMouse(const InputEvent& e, Routed& out) {
    auto& state = State();
    HWND target = state.capture ? state.capture : WindowAt(e.point);
    if (!target || !IsEnabledChain(target)) return false;
    Window* w = FindWindowRecord(target);
    const RECT client = ClientRectInScreen(*w);
    // With a capture, points outside the client area still go to the capturing window.
    if (!state.capture && !PtInRect(&client, e.point)) return false;  // the frame or caption
    uint8_t keys[256];
    // The flags must show the button as it is after this event, but the event may only be peeked
    // at, so the change is made on a copy.
    std::copy(std::begin(state.keyState), std::end(state.keyState), keys);
    if (e.kind == InputKind::ButtonDown) keys[ButtonKey(e.button)] |= kDown;
    if (e.kind == InputKind::ButtonUp) keys[ButtonKey(e.button)] &= ~kDown;
    out.window = target;
    out.point = e.point;
    out.wParam = MouseKeyFlags(keys);
    // Under capture the offsets can be negative; each is cut to 16 bits, so -5 travels as 0xFFFB
    // and is read back as a signed value.
    out.lParam = MAKELPARAM(e.point.x - client.left, e.point.y - client.top);
    if (e.kind == InputKind::MouseMove) {
        out.message = WM_MOUSEMOVE;
    } else {
        const bool down = e.kind == InputKind::ButtonDown;
        out.message = ButtonMessage(e.button, down, false);
        // NoteClick runs only on removal, so peeking at a second press does not spoil its double
        // click.
        if (down && IsDoubleClick(target, out.message, e.point, NowMs())) out.message = ButtonMessage(e.button, true, true);
    }
    return true;
}

bool Route(const InputEvent& e, Routed& out) {
    switch (e.kind) {
    case InputKind::KeyDown:
    case InputKind::KeyUp: return RouteKey(e, out);
    case InputKind::MouseMove:
    case InputKind::ButtonDown:
    case InputKind::ButtonUp: return RouteMouse(e, out);
    default: return false;
    }
}

// Every top-level window is asked to close, as a task manager ends a program politely: a window
// closes, a dialog or message box takes it as Cancel. With no window left, the thread is told to quit.
void CloseEveryTopLevelWindow() {
    const std::vector<HWND> windows = TopLevelWindows();
    // Posting runs no window code here; each window handles its WM_CLOSE later, when the message
    // is taken.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) PostMessageW(*it, WM_CLOSE, 0, 0);
    if (windows.empty()) PostQuitMessage(0);
}

// As the platform tells every top-level window of a new screen size: the colour depth, and the
// size, in WM_DISPLAYCHANGE. The windows themselves stay as they are.
void TellDisplayChanged() {
    Backend* backend = CurrentBackend();
    if (backend == nullptr) return;
    const SIZE screen = backend->ScreenSize();
    for (HWND window : TopLevelWindows()) {
        // The handler of one window may have destroyed another that is still to be told.
        if (FindWindowRecord(window) != nullptr) SendMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(screen.cx, screen.cy));
    }
}

// Events that are not messages themselves: they act when they reach the front of the queue.
bool IsActedOnAtOnce(InputKind kind) {
    return kind == InputKind::CloseWindow || kind == InputKind::DeactivateApp || kind == InputKind::ActivateApp ||
           kind == InputKind::EndProgram || kind == InputKind::DisplayChanged;
}

void ActAtOnce(const InputEvent& e) {
    switch (e.kind) {
    case InputKind::CloseWindow:
        // A disabled window ignores the request, as does one whose chain is disabled.
        if (Window* w = FindWindowRecord(e.window); w && IsEnabledChain(e.window))
            SendMessageW(e.window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case InputKind::DeactivateApp: DeactivateApplication(); break;
    case InputKind::ActivateApp: ReactivateApplication(); break;
    case InputKind::EndProgram: CloseEveryTopLevelWindow(); break;
    case InputKind::DisplayChanged: TellDisplayChanged(); break;
    default: break;
    }
}

// What a press does before its message is returned: it may activate the window it lands on, and
// the window is asked for its cursor. False when the activation ate the press.
bool PrepareMouseMessage(const InputEvent& e, const Routed& r) {
    auto& state = State();
    const bool press = e.kind == InputKind::ButtonDown;
    HWND top = TopLevelOf(r.window);
    if (press && top != state.active) {
        const LRESULT how =
            SendMessageW(r.window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCLIENT, r.message));
        // Results 3 and 4 leave the active window as it is; 2 and 4 drop the press. So 2 activates
        // and drops, and 4 does neither activation nor delivery.
        if (how != 3 && how != kNoActivateAndEat) Activate(top, ActivationCause::Click);
        if (how == kActivateAndEat || how == kNoActivateAndEat) return false;
    }
    // The activation messages can run code that destroys the window, and so can WM_SETCURSOR
    // below; a press or move for a window that is gone is dropped.
    if (!FindWindowRecord(r.window)) return false;
    SendMessageW(r.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(r.window), MAKELPARAM(HTCLIENT, r.message));
    return FindWindowRecord(r.window) != nullptr;
}

// Records a single press for IsDoubleClick to compare with; moves and releases leave the record
// alone.
void NoteClick(const InputEvent& e, const Routed& r) {
    auto& last = State().lastClick;
    if (e.kind != InputKind::ButtonDown) return;
    if (r.message == WM_LBUTTONDBLCLK || r.message == WM_RBUTTONDBLCLK || r.message == WM_MBUTTONDBLCLK) {
        last = LastClick{};  // a third press starts over
        return;
    }
    last = LastClick{r.window, r.message, e.point, NowMs(), true};
}

void UpdateStateFor(const InputEvent& e) {
    switch (e.kind) {
    case InputKind::KeyDown: UpdateKeyState(e.virtualKey, true); break;
    case InputKind::KeyUp: UpdateKeyState(e.virtualKey, false); break;
    case InputKind::ButtonDown: UpdateKeyState(ButtonKey(e.button), true); break;
    case InputKind::ButtonUp: UpdateKeyState(ButtonKey(e.button), false); break;
    default: break;
    }
}

}  // namespace

void UpdateKeyState(UINT virtualKey, bool down) {
    uint8_t& key = State().keyState[virtualKey & 0xFF];
    if (down) {
        // The toggle flips only when the key goes from up to down, not on repeats: from 0, a press
        // gives 0x81, a release 0x01, the next press 0x80 and its release 0.
        if (!(key & kDown)) key ^= kToggled;
        key |= kDown;
    } else {
        key &= ~kDown;
    }
}

// Gives the first queued input that matches the filter, or false, without waiting, when none is
// left. Events that nobody takes are dropped on the way, even when remove is false.
bool TakeInputMessage(MSG& out, HWND filter, UINT min, UINT max, bool remove) {
    auto& queue = State().input;
    for (size_t i = 0; i < queue.size();) {
        // A copy, since the queue entry is erased before the event has been dealt with.
        const InputEvent e = queue[i];
        Routed r;
        if (IsActedOnAtOnce(e.kind)) {
            // A peek must not act, and earlier events that the filter left in the queue have to be
            // taken first.
            if (!remove || i != 0) {
                ++i;
                continue;
            }
            queue.erase(queue.begin());
            ActAtOnce(e);
            continue;
        }
        if (!Route(e, r)) {
            // Nobody takes it: the key still goes down or up.
            UpdateStateFor(e);
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Left in its place for a later call with another filter.
        if (!MatchesFilter(r.window, r.message, filter, min, max)) {
            ++i;
            continue;
        }
        if (remove) {
            // Erased before any window is called: a handler that runs its own message loop comes
            // back into this queue and would otherwise take the same event again.
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
            const bool mouse = e.kind != InputKind::KeyDown && e.kind != InputKind::KeyUp;
            if (mouse) {
                NoteClick(e, r);
                const bool keep = PrepareMouseMessage(e, r);
                // Done for an eaten press too, so the button still counts as down.
                UpdateStateFor(e);
                // No step of the index is needed, as erasing moved the next event into this place.
                if (!keep) continue;
            } else {
                UpdateStateFor(e);
            }
        }
        out = MSG{};
        out.hwnd = r.window;
        out.message = r.message;
        out.wParam = r.wParam;
        out.lParam = r.lParam;
        out.time = static_cast<DWORD>(NowMs());
        out.pt = r.point;
        return true;
    }
    return false;
}

}  // namespace platform::user

using namespace platform::user;

SHORT WINAPI GetKeyState(int virtualKey) {
    const uint8_t key = State().keyState[virtualKey & 0xFF];
    SHORT result = (key & 0x01) ? 1 : 0;
    // The high bit makes the result negative while the key is down: -128, or -127 when it is also
    // toggled.
    if (key & 0x80) result = static_cast<SHORT>(result | static_cast<SHORT>(0xFF80));
    return result;
}
