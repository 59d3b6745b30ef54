/*
 * Turns the seat's keyboard and pointer events into InputEvents on one queue, which Take empties
 * in order of arrival. Capabilities makes and drops the two devices, and their callbacks get the
 * SeatInput back through the data argument. Keymap and Modifiers maintain the xkb state that Key
 * reads, while PointerEnter sets the surface and serial that motion, presses and the cursor depend
 * on. Held keys repeat only if QueueRepeats is called when NextRepeat falls due.
 */
#include "platform/wayland/seat_input.h"

#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "platform/wayland/keysym_keys.h"
#include "platform/wayland/pointer_cursor.h"

namespace platform::wayland {

namespace {

// The kernel's codes of the buttons the platform knows, in the order InputEvent numbers them.
constexpr uint32_t kButtons[] = {0x110, 0x111, 0x112};  // left, right, middle

}  // namespace

// The start of this clock is arbitrary, so only differences between readings mean anything.
// Nanoseconds are cut, not rounded: 2 s and 345678901 ns give 2345.
uint64_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

SeatInput::SeatInput(wl_seat* seat, Locate locate, PressOutside pressOutside)
    : seat_(seat), locate_(std::move(locate)), pressOutside_(std::move(pressOutside)) {
    xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // libwayland keeps the listener's address, not a copy, so it must be static. It keeps `this`
    // as well, so the object has to stay where it was built.
    static const wl_seat_listener listener = {.capabilities = &SeatInput::Capabilities, .name = &SeatInput::Name};
    if (seat_ != nullptr) wl_seat_add_listener(seat_, &listener, this);
}

// The seat passed to the constructor is owned here; the devices obtained from it are destroyed
// before it.
SeatInput::~SeatInput() {
    if (keyboard_ != nullptr) wl_keyboard_destroy(keyboard_);
    if (pointerDevice_ != nullptr) wl_pointer_destroy(pointerDevice_);
    if (seat_ != nullptr) wl_seat_destroy(seat_);
    if (keyState_ != nullptr) xkb_state_unref(keyState_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    if (xkb_ != nullptr) xkb_context_unref(xkb_);
}

bool SeatInput::Take(InputEvent& out) {
    if (queue_.empty()) return false;
    out = queue_.front();
    queue_.pop_front();
    return true;
}

void SeatInput::ShowCursor(bool visible) {
    if (visible == cursorVisible_) return;
    cursorVisible_ = visible;
    ApplyCursor();
}

void SeatInput::UseCursor(PointerCursor* cursor) {
    cursor_ = cursor;
    ApplyCursor();
}

// A pointer over our surface shows what we set, or no cursor at all; without an arrow of our own
// the compositor's stays.
void SeatInput::ApplyCursor() {
    // A cursor can be set only with the serial of an enter, so nothing is sent while no surface of
    // ours is under the pointer. The choice is still stored, and PointerEnter applies it.
    if (pointerDevice_ == nullptr || under_ == nullptr) return;
    if (!cursorVisible_) {
        wl_pointer_set_cursor(pointerDevice_, enterSerial_, nullptr, 0, 0);
    } else if (cursor_ != nullptr) {
        cursor_->ShowOn(pointerDevice_, enterSerial_);
    }
}

void SeatInput::QueueRepeats(uint64_t nowMs) {
    // One call queues at most one key-down, with the virtual key that Key stored at the press.
    if (repeat_.Take(nowMs)) QueueKey(repeatVk_, true);
}

void SeatInput::QueueKey(UINT vk, bool down) {
    InputEvent event;
    event.kind = down ? InputKind::KeyDown : InputKind::KeyUp;
    event.virtualKey = vk;
    queue_.push_back(event);
}

// Devices come and go with the seat's capabilities (a keyboard plugged in, a virtual one made).
void SeatInput::Capabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    auto* self = static_cast<SeatInput*>(data);
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    // Each event carries the whole set of capabilities, not a change. Comparing it with the
    // devices held makes a repeated event harmless: a second get would leak the first device.
    if (keyboard && self->keyboard_ == nullptr) {
        static const wl_keyboard_listener listener = {
            .keymap = &SeatInput::Keymap,
            .enter = &SeatInput::KeyboardEnter,
            .leave = &SeatInput::KeyboardLeave,
            .key = &SeatInput::Key,
            .modifiers = &SeatInput::Modifiers,
            .repeat_info = &SeatInput::RepeatInfo,
        };
        self->keyboard_ = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(self->keyboard_, &listener, self);
    } else if (!keyboard && self->keyboard_ != nullptr) {
        wl_keyboard_destroy(self->keyboard_);
        self->keyboard_ = nullptr;
    }
    if (pointer && self->pointerDevice_ == nullptr) {
        static const wl_pointer_listener listener = {
            .enter = &SeatInput::PointerEnter,
            .leave = &SeatInput::PointerLeave,
            .motion = &SeatInput::Motion,
            .button = &SeatInput::Button,
            .axis = &SeatInput::Axis,
            .frame = &SeatInput::Frame,
            .axis_source = &SeatInput::AxisSource,
            .axis_stop = &SeatInput::AxisStop,
            .axis_discrete = &SeatInput::AxisDiscrete,
            .axis_value120 = nullptr,  // not asked for: the seat is bound below its version
        };
        self->pointerDevice_ = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(self->pointerDevice_, &listener, self);
    } else if (!pointer && self->pointerDevice_ != nullptr) {
        wl_pointer_destroy(self->pointerDevice_);
        self->pointerDevice_ = nullptr;
        // A destroyed pointer gets no leave event. Were under_ kept, a later pointer device could
        // be given a cursor with the old serial before it had entered anything.
        self->under_ = nullptr;
    }
}

// Replaces the keymap and its state with those compiled from the compositor's text. The descriptor
// is ours to close, also when the format is not one we read.
void SeatInput::Keymap(void* data, wl_keyboard*, uint32_t format, int32_t file, uint32_t size) {
    auto* self = static_cast<SeatInput*>(data);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || self->xkb_ == nullptr) {
        close(file);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0);
    // A mapping outlives its descriptor, so one close here serves both a failed and a successful
    // mmap.
    close(file);
    if (text == MAP_FAILED) return;
    xkb_keymap* keymap = xkb_keymap_new_from_string(self->xkb_, static_cast<const char*>(text),
                                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (keymap == nullptr) return;
    // The old pair goes only once the new keymap has compiled, so a text that fails to compile
    // leaves the keyboard working as before. The new state starts with no modifiers set until
    // Modifiers reports them.
    if (self->keyState_ != nullptr) xkb_state_unref(self->keyState_);
    if (self->keymap_ != nullptr) xkb_keymap_unref(self->keymap_);
    self->keymap_ = keymap;
    self->keyState_ = xkb_state_new(keymap);
}

// Before a keymap has arrived the keysym is NoSymbol, and VirtualKeyFromKeysym has only the
// kernel's code to go by.
void SeatInput::Key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    auto* self = static_cast<SeatInput*>(data);
    // xkbcommon numbers keys as X does, eight above the kernel's codes.
    const xkb_keysym_t keysym =
        self->keyState_ != nullptr ? xkb_state_key_get_one_sym(self->keyState_, key + 8) : XKB_KEY_NoSymbol;
    const UINT vk = VirtualKeyFromKeysym(keysym, key);
    const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    // Comes before the test of vk, since a modifier changed during the hold can give the release
    // another keysym, even one without a virtual key. The repeat is therefore matched by the
    // kernel's code.
    if (!down) self->repeat_.Released(key);
    if (vk == 0) return;
    // As on the platform, a held key sends its key-down again and again; modifiers do not repeat.
    if (down && self->keymap_ != nullptr && xkb_keymap_key_repeats(self->keymap_, key + 8)) {
        self->repeat_.Pressed(key, MonotonicMs());
        self->repeatVk_ = vk;
    }
    self->QueueKey(vk, down);
}

// After the focus has gone, the key's release is no longer sent here, so nothing else would end
// the repeat.
void SeatInput::KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
    static_cast<SeatInput*>(data)->repeat_.Stop();
}

void SeatInput::RepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
    static_cast<SeatInput*>(data)->repeat_.SetTiming(rate, delay);
}

void SeatInput::Modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                          uint32_t group) {
    auto* self = static_cast<SeatInput*>(data);
    // The masks are the full modifier state and replace the old one. The compositor sends one
    // effective group, passed as the locked layout; the two zeros are the depressed and latched
    // layouts.
    if (self->keyState_ != nullptr) xkb_state_update_mask(self->keyState_, depressed, latched, locked, 0, 0, group);
}

void SeatInput::PointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, int32_t x, int32_t y) {
    auto* self = static_cast<SeatInput*>(data);
    // Surface and serial are set first: ApplyCursor sends the serial, and PointerAt gives the
    // surface to locate_.
    self->under_ = surface;
    self->enterSerial_ = serial;
    self->ApplyCursor();
    self->PointerAt(x, y, InputKind::MouseMove, 0);
}

void SeatInput::PointerLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface) {
    auto* self = static_cast<SeatInput*>(data);
    // A leave that names another surface than the current one must not undo a newer enter.
    if (self->under_ == surface) self->under_ = nullptr;
}

void SeatInput::Motion(void* data, wl_pointer*, uint32_t, int32_t x, int32_t y) {
    static_cast<SeatInput*>(data)->PointerAt(x, y, InputKind::MouseMove, 0);
}

void SeatInput::Button(void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button, uint32_t state) {
    auto* self = static_cast<SeatInput*>(data);
    const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
    // A button event carries no position, so the one stored by the last PointerAt is used. A press
    // taken by pressOutside_ returns before a ButtonDown is queued.
    if (pressed && self->under_ != nullptr && self->pressOutside_ &&
        self->pressOutside_(self->under_, self->surfaceX_, self->surfaceY_, serial)) {
        return;
    }
    // The index in the table becomes the event's button: 0x111 gives 1. A code that is not in the
    // table queues nothing.
    for (int i = 0; i < 3; ++i) {
        if (kButtons[i] != button) continue;
        const InputKind kind = pressed ? InputKind::ButtonDown : InputKind::ButtonUp;
        InputEvent event;
        event.kind = kind;
        event.button = i;
        event.point = self->pointer_;
        self->queue_.push_back(event);
    }
}

// `x` and `y` are wl_fixed_t surface coordinates.
void SeatInput::PointerAt(int32_t x, int32_t y, InputKind kind, int button) {
    POINT screen{};
    HWND window = nullptr;
    // wl_fixed_t counts in 256ths, so 384 is 1.5. The position is stored before locate_ is asked,
    // so Button has it even where locate_ returns false; pointer_ then keeps its last screen
    // point.
    surfaceX_ = wl_fixed_to_double(x);
    surfaceY_ = wl_fixed_to_double(y);
    if (under_ == nullptr || !locate_(under_, wl_fixed_to_double(x), wl_fixed_to_double(y), screen, window)) return;
    pointer_ = screen;
    InputEvent event;
    event.kind = kind;
    event.button = button;
    event.point = screen;
    event.window = window;
    queue_.push_back(event);
}

}  // namespace platform::wayland
