// GetWindowLong / SetWindowLong: the window's style, ids, procedure, user data and extra bytes.
#include "platform/user/window_manager.h"

namespace platform::user {
namespace {

// Extra bytes are kept in 4-byte slots: offset `index` is slot index / 4.
LONG_PTR* ExtraSlot(Window& w, int index, size_t width) {
    if (index < 0 || index % 4 != 0) return nullptr;
    // The whole value has to fit, not just its first byte. With 8 extra bytes, a 4-byte value at
    // offset 4 ends at 8 and passes; at offset 8 it would end at 12 and is refused.
    if (static_cast<size_t>(index) + width > static_cast<size_t>(w.windowClass->windowExtra)) return nullptr;
    return &w.extra[static_cast<size_t>(index) / 4];
}

// Sets the last error and leaves `out` alone on failure. `width` matters only for extra bytes; the
// named fields ignore it.
bool Read(HWND hwnd, int index, size_t width, LONG_PTR& out) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return false;
    }
    switch (index) {
    case GWL_STYLE: out = static_cast<LONG_PTR>(w->style); return true;
    case GWL_EXSTYLE: out = static_cast<LONG_PTR>(w->exStyle); return true;
    case GWL_ID: out = static_cast<LONG_PTR>(w->id); return true;
    case GWL_HWNDPARENT: out = reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner); return true;
    case GWL_USERDATA: out = w->userData; return true;
    case GWL_WNDPROC: out = reinterpret_cast<LONG_PTR>(w->proc); return true;
    case GWL_HINSTANCE: out = reinterpret_cast<LONG_PTR>(w->instance); return true;
    default:
        // A negative index that matches no case above ends here too, and ExtraSlot turns it down.
        if (LONG_PTR* slot = ExtraSlot(*w, index, width)) {
            out = *slot;
            return true;
        }
        SetError(kErrorInvalidIndex);
        return false;
    }
}

bool Write(HWND hwnd, int index, size_t width, LONG_PTR value, LONG_PTR& previous) {
    // Reading first fetches the old value and also checks the handle, the index and the width.
    // That is why the record below is used without a null check and ExtraSlot's result is
    // dereferenced directly.
    if (!Read(hwnd, index, width, previous)) return false;
    Window* w = FindWindowRecord(hwnd);
    switch (index) {
    case GWL_STYLE: w->style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWL_ID: w->id = static_cast<UINT_PTR>(value); break;
    // The new owner is resolved to its top-level window, so passing a child stores the window that
    // contains it. A null or unknown handle clears the owner.
    case GWL_HWNDPARENT:
        // Sets the owner of a top-level window; a child's parent is not changed this way.
        if (!w->parent) w->owner = TopLevelOf(reinterpret_cast<HWND>(value));
        break;
    case GWL_USERDATA: w->userData = value; break;
    case GWL_WNDPROC:
        // A null procedure is refused before anything is stored, so the old one stays in place.
        if (!value) {
            SetError(kErrorInvalidParameter);
            return false;
        }
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    default: *ExtraSlot(*w, index, width) = value; break;
    }
    return true;
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

LONG WINAPI GetWindowLongW(HWND hwnd, int index) {
    LONG_PTR value = 0;
    // Failure also gives 0, and success does not clear the last error. A caller that must tell
    // them apart sets it to 0 beforehand.
    return Read(hwnd, index, sizeof(LONG), value) ? static_cast<LONG>(value) : 0;
}

LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value) {
    LONG_PTR previous = 0;
    return Write(hwnd, index, sizeof(LONG), value, previous) ? static_cast<LONG>(previous) : 0;
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index) {
    LONG_PTR value = 0;
    // Asks for the full pointer width, so where LONG_PTR has 8 bytes a class with 8 extra bytes
    // accepts only offset 0.
    return Read(hwnd, index, sizeof(LONG_PTR), value) ? value : 0;
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    LONG_PTR previous = 0;
    return Write(hwnd, index, sizeof(LONG_PTR), value, previous) ? previous : 0;
}
