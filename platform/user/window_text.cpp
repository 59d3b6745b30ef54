// Window text: GetWindowTextW / SetWindowTextW go through WM_GETTEXT / WM_SETTEXT, whose default
// handling keeps the text in the window's record.
#include <algorithm>

#include "platform/user/memory_guard.h"
#include "platform/user/window_manager.h"

namespace platform::user {

// Answers text calls by way of the window's own procedure, which may reply with something other
// than the stored text. The public functions check the handle and then send a message; the Default
// functions read or write the record directly and report an unknown handle only through a zero
// result.
LRESULT DefaultSetText(HWND hwnd, LPCWSTR text) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    w->text = std::u16string(ViewOf(text));
    // The back end is told of top-level windows only, so a child's new text stays in its record.
    if (!w->parent) {
        if (Backend* backend = CurrentBackend()) backend->WindowChanged(hwnd);
    }
    return TRUE;
}

LRESULT DefaultGetText(HWND hwnd, WPARAM capacity, LPWSTR buffer) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !buffer || capacity == 0) return 0;
    // One unit is kept for the terminator: capacity 4 takes three units of "Hello" plus the zero,
    // and 3 is returned. The test for capacity 0 above keeps the subtraction from wrapping.
    const size_t n = std::min(w->text.size(), static_cast<size_t>(capacity) - 1);
    auto out = reinterpret_cast<char16_t*>(buffer);
    std::copy_n(w->text.begin(), n, out);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT DefaultGetTextLength(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w ? static_cast<LRESULT>(w->text.size()) : 0;
}

}  // namespace platform::user

using namespace platform::user;

int WINAPI GetWindowTextW(HWND hwnd, LPWSTR buffer, int capacity) {
    if (!FindWindowRecord(hwnd)) {
        SetError(kErrorInvalidWindowHandle);
        if (buffer && capacity > 0) buffer[0] = 0;
        return 0;
    }
    if (!buffer || capacity <= 0) return 0;
    // Ended before the send, so a procedure that leaves WM_GETTEXT unanswered gives an empty
    // string, not the caller's old contents.
    buffer[0] = 0;
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthW(HWND hwnd) {
    if (!FindWindowRecord(hwnd)) {
        SetError(kErrorInvalidWindowHandle);
        return 0;
    }
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

static BOOL UnguardedSetWindowTextW(HWND hwnd, LPCWSTR text);

BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text) {
    return FailsWithoutMemory(BOOL{FALSE}, [&] { return UnguardedSetWindowTextW(hwnd, text); });
}

static BOOL UnguardedSetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!FindWindowRecord(hwnd)) {
        SetError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}
