// The seat's keyboard (its keymap through xkbcommon) and pointer, as the window manager's input.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/backend.h"
#include "platform/wayland/key_repeat.h"

struct wl_seat;
struct wl_surface;
struct wl_keyboard;
struct wl_pointer;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct wl_array;

namespace platform::wayland {

class PointerCursor;

// The monotonic clock in milliseconds, the back end's Now().
uint64_t MonotonicMs();

class SeatInput {
public:
    // Where a point of one of our surfaces is on the screen, in surface pixels, and the window it
    // shows; false for a surface that is not ours.
    using Locate = std::function<bool(wl_surface*, double x, double y, POINT& screen, HWND& window)>;
    // A button pressed at a point of one of our surfaces that shows no window (a title bar the
    // program draws), with the press's serial; true when it was taken there.
    using PressOutside = std::function<bool(wl_surface*, double x, double y, uint32_t serial)>;

    SeatInput(wl_seat* seat, Locate locate, PressOutside pressOutside);
    ~SeatInput();
    SeatInput(const SeatInput&) = delete;
    SeatInput& operator=(const SeatInput&) = delete;

    bool Take(InputEvent& out);
    POINT Pointer() const { return pointer_; }
    void NotePointer(POINT screen) { pointer_ = screen; }
    void ShowCursor(bool visible);
    // The arrow shown while the cursor is visible; without one the compositor's stays.
    void UseCursor(PointerCursor* cursor);
    wl_seat* Seat() const { return seat_; }
    // When the held key next repeats (UINT64_MAX: none), and its repeats due by `nowMs` queued.
    uint64_t NextRepeat() const { return repeat_.Next(); }
    void QueueRepeats(uint64_t nowMs);

private:
    static void Capabilities(void* data, wl_seat* seat, uint32_t capabilities);
    static void Name(void*, wl_seat*, const char*) {}
    static void Keymap(void* data, wl_keyboard*, uint32_t format, int32_t file, uint32_t size);
    static void KeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
    static void KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*);
    static void Key(void* data, wl_keyboard*, uint32_t serial, uint32_t time, uint32_t key, uint32_t state);
    static void Modifiers(void* data, wl_keyboard*, uint32_t serial, uint32_t depressed, uint32_t latched,
                          uint32_t locked, uint32_t group);
    static void RepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay);
    static void PointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, int32_t x, int32_t y);
    static void PointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*);
    static void Motion(void* data, wl_pointer*, uint32_t time, int32_t x, int32_t y);
    static void Button(void* data, wl_pointer*, uint32_t serial, uint32_t time, uint32_t button, uint32_t state);
    static void Axis(void*, wl_pointer*, uint32_t, uint32_t, int32_t) {}
    static void Frame(void*, wl_pointer*) {}
    static void AxisSource(void*, wl_pointer*, uint32_t) {}
    static void AxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
    static void AxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

    void PointerAt(int32_t x, int32_t y, InputKind kind, int button);
    void ApplyCursor();
    void QueueKey(UINT vk, bool down);

    wl_seat* seat_;
    Locate locate_;
    PressOutside pressOutside_;
    PointerCursor* cursor_ = nullptr;
    KeyRepeat repeat_;
    UINT repeatVk_ = 0;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointerDevice_ = nullptr;
    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* keyState_ = nullptr;
    wl_surface* under_ = nullptr;  // the surface the pointer is over
    uint32_t enterSerial_ = 0;
    bool cursorVisible_ = true;
    POINT pointer_{};
    double surfaceX_ = 0;  // the pointer on the surface under it, in surface coordinates
    double surfaceY_ = 0;
    std::deque<InputEvent> queue_;
};

}  // namespace platform::wayland
