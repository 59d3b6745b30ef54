// Window classes: the program's (RegisterClassW) and the system's own (controls, dialogs).
#include <algorithm>

#include "platform/user/memory_guard.h"
#include "platform/user/window_manager.h"

namespace platform::user {
namespace {

// Keeps the table of window classes in State().classes, which the program fills through
// RegisterClassW and the system controls fill through RegisterSystemClass. Both paths draw their
// atoms from one counter, so a lookup by atom needs no separate search for each kind. FindClass
// turns a name or an atom into the shared record, and UnregisterClassW relies on it too. The
// control classes are put in on demand by EnsureControlClasses, before the first program class is
// added.
ATOM NextAtom() {
    // Class atoms live in the string-atom range, as the platform's do.
    static ATOM next = 0xC100;
    return next == 0xFFFF ? next : next++;
}

// Both names go through FoldName before they are compared, so the stored name keeps the spelling
// it was registered with. The system flag splits the table into two name spaces, and the same name
// may stand once in each.
std::shared_ptr<WindowClass> FindByName(std::u16string_view name, bool system) {
    const std::u16string folded = FoldName(name);
    for (auto& cls : State().classes) {
        if (cls->system == system && FoldName(cls->name) == folded) return cls;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<WindowClass> FindClass(LPCWSTR name) {
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        // An atom travels in the pointer value itself, so the name must not be read as a string
        // here. The search by atom covers program and system classes alike.
        const ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        for (auto& cls : State().classes) {
            if (cls->atom == atom) return cls;
        }
        return nullptr;
    }
    // The program's own classes take precedence over the system's of the same name.
    if (auto cls = FindByName(ViewOf(name), false)) return cls;
    return FindByName(ViewOf(name), true);
}

void EnsureControlClasses() {
    auto& state = State();
    if (state.controlClassesRegistered) return;
    // Set before the registration, so that a nested call returns at once instead of starting over.
    state.controlClassesRegistered = true;
    RegisterControlClasses();
}

void RegisterSystemClass(const char16_t* name, WNDPROC proc, UINT style, HBRUSH background, int windowExtra) {
    // A second registration under the same name is ignored, and the first record stays in force.
    if (!name || FindByName(ViewOf(reinterpret_cast<LPCWSTR>(name)), true)) return;
    auto cls = std::make_shared<WindowClass>();
    cls->name = name;
    cls->proc = proc;
    cls->style = style;
    cls->background = background;
    cls->windowExtra = std::max(0, windowExtra);
    cls->cursor = LoadCursorW(nullptr, IDC_ARROW);
    cls->system = true;
    cls->atom = NextAtom();
    State().classes.push_back(std::move(cls));
}

}  // namespace platform::user

using namespace platform::user;

static ATOM UnguardedRegisterClassW(const WNDCLASSW* wndClass);

ATOM WINAPI RegisterClassW(const WNDCLASSW* wndClass) {
    return FailsWithoutMemory(ATOM{0}, [&] { return UnguardedRegisterClassW(wndClass); });
}

static ATOM UnguardedRegisterClassW(const WNDCLASSW* wndClass) {
    if (!wndClass || !wndClass->lpszClassName || !wndClass->lpfnWndProc || wndClass->cbWndExtra < 0 ||
        wndClass->cbClsExtra < 0) {
        SetError(kErrorInvalidParameter);
        return 0;
    }
    if (IS_INTRESOURCE(wndClass->lpszClassName) || ViewOf(wndClass->lpszClassName).empty()) {
        SetError(kErrorInvalidParameter);
        return 0;
    }
    EnsureControlClasses();
    // Only the program's own classes count as duplicates. A program may register "EDIT" itself,
    // and FindClass then finds that one first.
    if (FindByName(ViewOf(wndClass->lpszClassName), false)) {
        SetError(kErrorClassAlreadyExists);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = std::u16string(ViewOf(wndClass->lpszClassName));
    cls->style = wndClass->style;
    cls->proc = wndClass->lpfnWndProc;
    cls->instance = wndClass->hInstance;
    cls->icon = wndClass->hIcon;
    cls->cursor = wndClass->hCursor;
    cls->background = wndClass->hbrBackground;
    cls->windowExtra = wndClass->cbWndExtra;
    cls->atom = NextAtom();
    // The pointer is copied, not moved, because the atom is still read from it on the next line.
    State().classes.push_back(cls);
    return cls->atom;
}

BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE) {
    auto cls = FindClass(className);
    // FindClass falls back to the system's classes, so a name such as "BUTTON" can arrive here. It
    // is refused as if it did not exist.
    if (!cls || cls->system) {
        SetError(kErrorClassDoesNotExist);
        return FALSE;
    }
    for (auto& [handle, window] : State().windows) {
        // A class stays registered while a window uses it. The test compares records, not names,
        // so windows of a system class with the same name do not block the removal.
        if (window->windowClass == cls) {
            SetError(kErrorClassHasWindows);
            return FALSE;
        }
    }
    auto& classes = State().classes;
    classes.erase(std::remove(classes.begin(), classes.end(), cls), classes.end());
    return TRUE;
}

int WINAPI GetClassNameW(HWND hwnd, LPWSTR buffer, int capacity) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return 0;
    }
    if (!buffer || capacity <= 0) {
        SetError(kErrorInvalidParameter);
        return 0;
    }
    const std::u16string& name = w->windowClass->name;
    // One place is kept for the terminator: "BUTTON" with a capacity of 5 gives "BUTT" and returns
    // 4. A capacity of 1 gives an empty string and returns 0.
    const int n = std::min(static_cast<int>(name.size()), capacity - 1);
    auto out = reinterpret_cast<char16_t*>(buffer);
    std::copy_n(name.begin(), n, out);
    out[n] = 0;
    return n;
}
