// Input for the headless back end's queue, as a user's keyboard and mouse would give it.
#include "platform/headless/headless_backend.h"

namespace headless {
namespace {

// Appends keyboard, mouse and system events to the active back end's queue, in the order of the
// calls. The public functions all end here, where the event is stamped with the cursor position of
// that moment. A mouse move therefore has to come before the click it is meant for. With no active
// back end, events are dropped.
void Queue(platform::InputKind kind, UINT virtualKey = 0, int button = 0, HWND window = nullptr) {
    HeadlessBackend* b = Active();
    if (!b) return;
    platform::InputEvent e;
    e.kind = kind;
    e.virtualKey = virtualKey;
    e.button = button;
    e.point = b->CursorPosition();
    e.window = window;
    b->Queue(e);
}

}  // namespace

void KeyDown(UINT virtualKey) { Queue(platform::InputKind::KeyDown, virtualKey); }

void KeyUp(UINT virtualKey) { Queue(platform::InputKind::KeyUp, virtualKey); }

void PressKey(UINT virtualKey) {
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void TypeText(std::u16string_view text) {
    for (char16_t c : text) {
        if (c >= u'a' && c <= u'z') {
            // Letter keys have the codes of the capitals, so 'k' is sent as 'K' without Shift.
            // Characters with no branch here are skipped.
            PressKey(static_cast<UINT>(c - u'a' + 'A'));
        } else if (c >= u'A' && c <= u'Z') {
            KeyDown(VK_SHIFT);
            PressKey(static_cast<UINT>(c));
            KeyUp(VK_SHIFT);
        } else if (c >= u'0' && c <= u'9') {
            PressKey(static_cast<UINT>(c));
        } else if (c == u'-') {
            PressKey(VK_OEM_MINUS);
        } else if (c == u' ') {
            PressKey(VK_SPACE);
        }
    }
}

void MoveMouse(int x, int y) {
    HeadlessBackend* b = Active();
    if (!b) return;
    // The cursor moves first, because Queue reads its position for the event.
    b->MoveCursor(b->ClampToScreen(POINT{x, y}));
    Queue(platform::InputKind::MouseMove);
}

void ButtonDown(int button) { Queue(platform::InputKind::ButtonDown, 0, button); }

void ButtonUp(int button) { Queue(platform::InputKind::ButtonUp, 0, button); }

void Click(int button) {
    ButtonDown(button);
    ButtonUp(button);
}

void ClickAt(int x, int y) {
    MoveMouse(x, y);
    Click(0);
}

void CloseBox(HWND topLevel) { Queue(platform::InputKind::CloseWindow, 0, 0, topLevel); }

void DeactivateApp() { Queue(platform::InputKind::DeactivateApp); }

void ActivateApp() { Queue(platform::InputKind::ActivateApp); }

void EndProgram() { Queue(platform::InputKind::EndProgram); }

void ResizeScreen(int width, int height) {
    // The size changes before the event is queued, so whoever handles the event already finds the
    // new one.
    if (HeadlessBackend* b = Active()) b->Resize(width, height);
    Queue(platform::InputKind::DisplayChanged);
}

}  // namespace headless
