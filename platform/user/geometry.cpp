// Where windows are: window and client rectangles, coordinate mapping, moving and resizing, and
// where a window's client area lies in its top-level window's surface.
#include <algorithm>
#include <cstring>

#include "platform/user/window_manager.h"

namespace platform::user {
namespace {

// Rectangles that merely touch, such as 0 to 10 and 10 to 20, have no common area. An empty result
// is reduced to all zeros, and intersecting that again stays empty.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) r = RECT{};
    return r;
}

// The client area in its own surface's coordinates.
RECT ClientInSurface(const Window& w) {
    const POINT origin = ClientOriginInSurface(w.handle);
    const SIZE size = ClientSize(w);
    return RECT{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
}

// Reads the size from w.rect, so the new rectangle must be stored before the call. When
// MakeSurface yields nothing the window is left without a surface, and the next call tries again
// because the early return needs one.
void ResizeSurface(Window& w) {
    const SIZE client = ClientSize(w);
    if (w.surface && w.surface->width == client.cx && w.surface->height == client.cy) return;
    auto fresh = gdi::MakeSurface(client.cx, client.cy);
    if (fresh && w.surface) {
        // Keep what was drawn where it still fits; the rest is painted after the resize.
        w.surface->Fetch();
        // Going from 100x50 to 80x60 keeps 50 rows of 80 pixels. The copy goes row by row because
        // the two surfaces may differ in width.
        const int rows = std::min(fresh->height, w.surface->height);
        const int cols = std::min(fresh->width, w.surface->width);
        for (int y = 0; y < rows; ++y) std::memcpy(fresh->Row(y), w.surface->Row(y), sizeof(uint32_t) * cols);
    }
    w.surface = std::move(fresh);
}

}  // namespace

// A window with WS_CHILD but not WS_POPUP has no frame here; with both bits set it is treated as a
// popup.
RECT NonClientInsets(DWORD style, DWORD exStyle) {
    if ((style & (WS_CHILD | WS_POPUP)) == WS_CHILD) return RECT{};
    int frame = 0;
    if ((style & (WS_DLGFRAME | WS_THICKFRAME)) || (exStyle & WS_EX_DLGMODALFRAME)) {
        frame = 3;
    } else if (style & WS_BORDER) {
        frame = 1;
    }
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; WS_DLGFRAME
    // alone gets the frame without a caption. At scale 2 a captioned window has insets of 6 left,
    // right and bottom, and (3 + 18) * 2 = 42 on top.
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? 18 : 0;
    const int scale = platform::InterfaceScale();
    return RECT{frame * scale, (frame + caption) * scale, frame * scale, frame * scale};
}

SIZE ClientSize(const Window& w) {
    const RECT insets = w.parent ? RECT{} : NonClientInsets(w.style, w.exStyle);
    const LONG cx = (w.rect.right - w.rect.left) - insets.left - insets.right;
    const LONG cy = (w.rect.bottom - w.rect.top) - insets.top - insets.bottom;
    // A window smaller than its own frame gets an empty client area, not a negative one.
    return SIZE{std::max<LONG>(cx, 0), std::max<LONG>(cy, 0)};
}

// Recurses up to the top-level window, as a child's rect is relative to its parent's client area.
// With the parent's client corner at (103, 121), a child at (10, 5) starts at (113, 126).
RECT ClientRectInScreen(const Window& w) {
    const SIZE size = ClientSize(w);
    POINT origin{};
    if (Window* parent = FindWindowRecord(w.parent)) {
        const RECT parentClient = ClientRectInScreen(*parent);
        origin = POINT{parentClient.left + w.rect.left, parentClient.top + w.rect.top};
    } else {
        const RECT insets = NonClientInsets(w.style, w.exStyle);
        origin = POINT{w.rect.left + insets.left, w.rect.top + insets.top};
    }
    return RECT{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
}

// The top-level window's own position is left out, since its surface begins at its client corner.
// An unknown handle gives (0, 0).
POINT ClientOriginInSurface(HWND hwnd) {
    POINT origin{};
    for (Window* w = FindWindowRecord(hwnd); w && w->parent; w = FindWindowRecord(w->parent)) {
        origin.x += w->rect.left;
        origin.y += w->rect.top;
    }
    return origin;
}

// Clips against every ancestor's client area. Overlapping siblings and hidden windows are not
// taken into account.
RECT VisibleClientInSurface(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return RECT{};
    RECT visible = ClientInSurface(*w);
    for (Window* up = FindWindowRecord(w->parent); up; up = FindWindowRecord(up->parent)) {
        visible = Intersect(visible, ClientInSurface(*up));
    }
    return visible;
}

}  // namespace platform::user

using namespace platform::user;

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !rect) {
        // A bad handle takes precedence over a null pointer when both are wrong.
        SetError(w ? kErrorInvalidParameter : kErrorInvalidWindowHandle);
        return FALSE;
    }
    const SIZE size = ClientSize(*w);
    *rect = RECT{0, 0, size.cx, size.cy};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !rect) {
        SetError(w ? kErrorInvalidParameter : kErrorInvalidWindowHandle);
        return FALSE;
    }
    // A child's rect is stored relative to its parent's client area and has to be shifted to the
    // screen; a top-level rect is in screen coordinates already.
    if (Window* parent = FindWindowRecord(w->parent)) {
        const RECT parentClient = ClientRectInScreen(*parent);
        *rect = w->rect;
        OffsetRect(rect, parentClient.left, parentClient.top);
    } else {
        *rect = w->rect;
    }
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !point) {
        SetError(w ? kErrorInvalidParameter : kErrorInvalidWindowHandle);
        return FALSE;
    }
    const RECT client = ClientRectInScreen(*w);
    point->x += client.left;
    point->y += client.top;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !point) {
        SetError(w ? kErrorInvalidParameter : kErrorInvalidWindowHandle);
        return FALSE;
    }
    const RECT client = ClientRectInScreen(*w);
    point->x -= client.left;
    point->y -= client.top;
    return TRUE;
}

// Stores the new rectangle first, then updates the surface and the backend, invalidates, and sends
// the messages last, so that handlers see the finished geometry. Negative sizes count as 0, and an
// unchanged rectangle sends neither message.
BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    const RECT before = w->rect;
    const RECT after{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    const bool moved = before.left != after.left || before.top != after.top;
    const bool resized = (before.right - before.left) != (after.right - after.left) ||
                         (before.bottom - before.top) != (after.bottom - after.top);
    w->rect = after;
    const bool topLevel = w->parent == nullptr;
    if (topLevel) {
        ResizeSurface(*w);
        if (platform::Backend* backend = platform::CurrentBackend()) backend->WindowChanged(hwnd);
    }
    if (repaint && (moved || resized)) {
        // A child draws into its top-level window's surface, so the parent has to repaint the
        // place it left.
        if (!topLevel && IsVisibleChain(hwnd)) {
            RECT old = before;
            InvalidateClient(w->parent, &old, true, false);
        }
        // A resized top-level window is invalidated even without repaint, because its new surface
        // may have areas that were never drawn.
        InvalidateClient(hwnd, nullptr, true, true);
    } else if (topLevel && resized) {
        InvalidateClient(hwnd, nullptr, true, true);
    }
    if (moved) {
        // WM_MOVE carries the client corner: relative to the parent's client area for a child, in
        // screen coordinates for a top-level window.
        POINT origin{after.left, after.top};
        if (topLevel) {
            const RECT client = ClientRectInScreen(*w);
            origin = POINT{client.left, client.top};
        }
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    // The WM_MOVE handler may have destroyed the window, so the record is looked up again before
    // it is used.
    if (resized && (w = FindWindowRecord(hwnd)) != nullptr) {
        const SIZE client = ClientSize(*w);
        SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(client.cx, client.cy));
    }
    return TRUE;
}
