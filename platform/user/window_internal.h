// The window manager's records, shared by the rest of USER (dialogs, controls, message box); a
// back end reads them through platform/backend.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/win32.h"

namespace platform::user {

struct WindowClass {
    std::u16string name;  // as registered; compared case-insensitively
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    int windowExtra = 0;
    bool system = false;  // STATIC, EDIT, BUTTON, the dialog class
    ATOM atom = 0;        // what RegisterClassW returned; usable as the class name
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;  // children only
    HWND owner = nullptr;   // top-level windows only
    UINT_PTR id = 0;        // child id (the menu argument of a child)
    HINSTANCE instance = nullptr;
    std::u16string text;
    RECT rect{};            // top-level: screen coordinates; child: parent's client coordinates
    std::vector<HWND> children;  // creation order, which is z-order top to bottom for hit tests
    std::vector<LONG_PTR> extra;  // window extra bytes, in LONG_PTR slots (dialogs keep DWLP_* here)
    LONG_PTR userData = 0;
    bool destroying = false;
    // Pending paint: bounding rectangle of invalid client area and whether it needs erasing.
    RECT update{};
    bool needsErase = false;
    // Top-level windows own a surface the size of their client area; children draw into it.
    gdi::SurfacePtr surface;
    // State of a system class (edit text, caret, button state, dialog data), freed with the window.
    std::shared_ptr<void> classData;
};

// null for a null, stale or destroyed handle.
Window* FindWindowRecord(HWND hwnd);
HWND TopLevelOf(HWND hwnd);
std::vector<HWND> ChildrenOf(HWND hwnd);
// Top-level windows in z-order, bottom first (topmost windows last).
std::vector<HWND> TopLevelWindows();
// Client (0, 0) of `hwnd` in its top-level window's surface coordinates, and the visible client
// rectangle there (clipped by every ancestor).
POINT ClientOriginInSurface(HWND hwnd);
RECT VisibleClientInSurface(HWND hwnd);
// SM_CXICON and SM_CYICON: the side at which DrawIcon draws, 32 at interface scale 1.
int SystemIconSize();
// The frame and caption around a client area, per side, for a top-level window's style, at the
// interface scale.
RECT NonClientInsets(DWORD style, DWORD exStyle);

// Registers a class of the system's own (case-insensitive name, global to the process).
void RegisterSystemClass(const char16_t* name, WNDPROC proc, UINT style, HBRUSH background, int windowExtra);
// Defined by the dialog manager: registers STATIC, EDIT, BUTTON and the dialog class "#32770".
// The window manager calls it once, before the first window is created.
void RegisterControlClasses();

}  // namespace platform::user
