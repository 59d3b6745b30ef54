// Painting: each window keeps the bounding rectangle of its invalid client area and whether it
// must be erased. WM_PAINT is made for such a window when the queue has nothing else; BeginPaint
// erases (WM_ERASEBKGND) and validates. GetDC and BeginPaint hand out DCs on the top-level
// window's surface, clipped to the visible part of the client area.
#include <algorithm>

#include "platform/user/window_manager.h"

namespace platform::user {
namespace {

RECT ClientRect(const Window& w) {
    const SIZE size = ClientSize(w);
    return RECT{0, 0, size.cx, size.cy};
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT Clip(const RECT& a, const RECT& b) {
    RECT r{};
    IntersectRect(&r, &a, &b);
    return r;
}

gdi::SurfacePtr SurfaceOf(HWND hwnd) {
    Window* top = FindWindowRecord(TopLevelOf(hwnd));
    return top ? top->surface : nullptr;
}

gdi::SurfacePtr Desktop() {
    auto& state = State();
    Backend* backend = CurrentBackend();
    const SIZE size = backend ? backend->ScreenSize() : SIZE{640, 480};
    if (!state.desktop || state.desktop->width != size.cx || state.desktop->height != size.cy)
        state.desktop = gdi::MakeSurface(size.cx, size.cy);
    return state.desktop;
}

HWND FindPaintable(HWND hwnd, HWND filter) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !(w->style & WS_VISIBLE) || w->destroying) return nullptr;
    if (!IsRectEmpty(&w->update) && MatchesFilter(hwnd, WM_PAINT, filter, 0, 0)) return hwnd;
    for (HWND child : w->children) {
        if (HWND found = FindPaintable(child, filter)) return found;
    }
    return nullptr;
}

// A child's rectangle in its parent's client coordinates is its own rect.
void InvalidateChildren(Window& w, const RECT& area, bool erase) {
    for (HWND child : w.children) {
        Window* c = FindWindowRecord(child);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        RECT overlap = Clip(area, c->rect);
        if (IsRectEmpty(&overlap)) continue;
        OffsetRect(&overlap, -c->rect.left, -c->rect.top);
        InvalidateClient(child, &overlap, erase, true);
    }
}

}  // namespace

void InvalidateClient(HWND hwnd, const RECT* rect, bool erase, bool withChildren) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return;
    const RECT client = ClientRect(*w);
    const RECT area = rect ? Clip(*rect, client) : client;
    if (IsRectEmpty(&area)) return;
    UnionRect(&w->update, &w->update, &area);
    w->needsErase = w->needsErase || erase;
    if (withChildren) InvalidateChildren(*w, area, erase);
}

HWND NextWindowToPaint(HWND filter) {
    // Asked at every pass of the message loop: the z-order is read where it is, not copied.
    const std::vector<HWND>& z = State().zOrder;
    for (auto it = z.rbegin(); it != z.rend(); ++it) {
        if (HWND found = FindPaintable(*it, filter)) return found;
    }
    return nullptr;
}

void EraseNow(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->needsErase || IsRectEmpty(&w->update) || !IsVisibleChain(hwnd)) return;
    RECT clip = w->update;
    const POINT origin = ClientOriginInSurface(hwnd);
    OffsetRect(&clip, origin.x, origin.y);
    clip = Clip(clip, VisibleClientInSurface(hwnd));
    HDC dc = gdi::CreateWindowDC(hwnd, SurfaceOf(hwnd), origin, clip);
    if (!dc) return;
    const LRESULT erased = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    gdi::ReleaseWindowDC(dc);
    // A window that did not erase is asked again by BeginPaint.
    if (erased && (w = FindWindowRecord(hwnd)) != nullptr) w->needsErase = false;
}

void PresentDirtySurfaces() {
    Backend* backend = CurrentBackend();
    if (!backend) return;
    // By index: the z-order is not copied at every idle point, and a present may change it.
    const std::vector<HWND>& z = State().zOrder;
    for (size_t i = 0; i < z.size(); ++i) {
        Window* w = FindWindowRecord(z[i]);
        if (w && (w->style & WS_VISIBLE) && w->surface && !IsRectEmpty(&w->surface->dirty)) backend->Present(z[i]);
    }
}

}  // namespace platform::user

using namespace platform::user;

HDC WINAPI GetDC(HWND hwnd) {
    if (!hwnd) return platform::gdi::CreateScreenDC(Desktop());
    if (!FindWindowRecord(hwnd)) {
        SetError(kErrorInvalidWindowHandle);
        return nullptr;
    }
    return platform::gdi::CreateWindowDC(hwnd, SurfaceOf(hwnd), ClientOriginInSurface(hwnd), VisibleClientInSurface(hwnd));
}

int WINAPI ReleaseDC(HWND, HDC dc) { return platform::gdi::ReleaseWindowDC(dc) ? 1 : 0; }

HDC WINAPI BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !paint) {
        SetError(w ? kErrorInvalidParameter : kErrorInvalidWindowHandle);
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    const RECT update = Clip(w->update, ClientRect(*w));
    const bool erase = w->needsErase;
    w->update = RECT{};
    w->needsErase = false;
    // Children are painted after their parent, over whatever it drew where they are.
    if (!IsRectEmpty(&update)) InvalidateChildren(*w, update, false);
    RECT clip = update;
    const POINT origin = ClientOriginInSurface(hwnd);
    OffsetRect(&clip, origin.x, origin.y);
    const RECT visible = VisibleClientInSurface(hwnd);
    clip = Clip(clip, visible);
    HDC dc = platform::gdi::CreateWindowDC(hwnd, SurfaceOf(hwnd), origin, clip);
    if (!dc) return nullptr;
    paint->hdc = dc;
    paint->rcPaint = update;
    paint->fErase = FALSE;
    if (erase) paint->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    platform::gdi::ReleaseWindowDC(paint->hdc);
    return TRUE;
}

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        for (HWND top : TopLevelWindows()) InvalidateClient(top, nullptr, erase != FALSE, true);
        return TRUE;
    }
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    // Children are included unless the window clips them out.
    InvalidateClient(hwnd, rect, erase != FALSE, !(w->style & WS_CLIPCHILDREN));
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    RECT covered{};
    if (!rect || (UnionRect(&covered, rect, &w->update) && SameRect(covered, *rect))) {
        w->update = RECT{};
        w->needsErase = false;
    }
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    // Sends the pending WM_PAINT of the window and then of its children, at once.
    std::vector<HWND> order{hwnd};
    for (size_t i = 0; i < order.size(); ++i) {
        if (Window* r = FindWindowRecord(order[i])) {
            if ((r->style & WS_VISIBLE) && !IsRectEmpty(&r->update)) SendMessageW(order[i], WM_PAINT, 0, 0);
            for (HWND child : ChildrenOf(order[i])) order.push_back(child);
        }
    }
    return TRUE;
}
