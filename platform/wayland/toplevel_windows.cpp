/*
 * Keeps one Wayland toplevel in step with each registered window. Update compares the window with
 * what was last sent and maps, unmaps, retitles or measures it, while Present adds what the
 * program drew; both only grow the entry's pending rectangle. Commit alone turns that rectangle
 * into an attached buffer, and it holds back until the first configure has come and while a frame
 * callback is outstanding. The configure handler and CommitWaiting try again later, so nothing
 * pending is lost by a refusal. Close requests, from the compositor or from the drawn close box,
 * queue up until Take hands them out.
 */
#include "platform/wayland/toplevel_windows.h"

#include <errno.h>
#include <wayland-client.h>

#include <algorithm>

#include "platform/display/copy_stats.h"
#include "platform/wayland/title_bar.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platform::wayland {

namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// UnionRect ignores an empty rectangle, so uniting with a zeroed pending rectangle gives just the
// other one.
RECT Unite(const RECT& a, const RECT& b) {
    RECT both{};
    UnionRect(&both, &a, &b);
    return both;
}

// Up to a whole number of `scale`: a surface's buffer is a whole number of its logical pixels.
int RoundUp(int pixels, int scale) { return (pixels + scale - 1) / scale * scale; }

// WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a
// window with only a border has no caption.
bool Captioned(const WindowView& view) { return (view.style & WS_CAPTION) == WS_CAPTION; }

// UTF-16 for the GDI drawing of the bar; the title sent to the compositor comes from WindowTitle
// instead. The buffer holds 255 characters and the terminator, so a longer title is cut.
std::u16string TitleOf(HWND window) {
    WCHAR text[256];
    const int length = GetWindowTextW(window, text, 256);
    return std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(std::max(length, 0)));
}

}  // namespace

// Destroying the proxies needs the connection still open: the backend resets this object before it
// destroys its globals and disconnects.
ToplevelWindows::~ToplevelWindows() {
    for (auto& [window, t] : windows_) Unmap(t);
}

// Only makes the entry; the surface is created by Update, and only once the window is visible.
// Adding a window twice keeps its existing entry.
void ToplevelWindows::Add(HWND window) {
    windows_[window];
    Update(window);
}

void ToplevelWindows::Remove(HWND window) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    Unmap(it->second);
    windows_.erase(it);
}

void ToplevelWindows::Update(HWND window) {
    auto it = windows_.find(window);
    WindowView view;
    if (it == windows_.end() || !ViewWindow(window, view)) return;
    Toplevel& t = it->second;
    const bool visible = (view.style & WS_VISIBLE) != 0 && !view.destroying;
    if (!visible) {
        if (t.shown) Unmap(t);
        return;
    }
    if (!t.shown) {
        Map(window, t);
        return;
    }
    if (std::string title = WindowTitle(window); title != t.title) {
        t.title = std::move(title);
        xdg_toplevel_set_title(t.toplevel, t.title.c_str());
        // An empty bar is the sign to draw it again: Commit finds its size wrong and calls
        // DrawTitleBar.
        t.bar.clear();
    }
    if (view.active != t.active) {
        t.active = view.active;
        t.bar.clear();
    }
    Measure(window, t);
    // After Measure, which may have emptied the bar too. Only the bar's strip is marked, so a new
    // title or activation does not copy the client area again.
    if (t.drawsBar && t.bar.empty()) t.pending = Unite(t.pending, RECT{0, 0, t.size.cx, BarHeight(window)});
    Commit(window, t);
}

int ToplevelWindows::BarHeight(HWND window) const {
    WindowView view;
    // Zero means no bar at all, while a captioned window gets at least 1. Insets of 22 at the top
    // and 4 at the bottom give a bar of 18.
    if (!ViewWindow(window, view) || !Captioned(view)) return 0;
    // The caption the platform's frame has room for: the top inset less the frame's own width.
    return std::max<int>(view.insets.top - view.insets.bottom, 1);
}

void ToplevelWindows::Measure(HWND window, Toplevel& t) {
    WindowView view;
    if (!ViewWindow(window, view)) return;
    // Stored before the early return below: a window that moved without changing size still needs
    // its new position for Locate.
    t.client = view.client;
    const int bar = t.drawsBar ? BarHeight(window) : 0;
    // The bar is added before rounding, so the sum is what becomes a multiple of the scale: at
    // scale 2, a client area of 301 x 200 under a bar of 19 makes a buffer of 302 x 220. The
    // minimum of 1 keeps the buffer from being empty.
    const SIZE size{RoundUp(std::max<int>(view.client.right - view.client.left, 1), scale_),
                    RoundUp(std::max<int>(view.client.bottom - view.client.top, 1) + bar, scale_)};
    // A measured size is never zero, so callers reset t.size to zero to force the rest of this
    // method to run.
    if (size.cx == t.size.cx && size.cy == t.size.cy) return;
    t.size = size;
    t.bar.clear();
    t.pending = RECT{0, 0, size.cx, size.cy};
    // Not resizable: the compositor may give it no other size. Applied at the next commit.
    if (t.toplevel != nullptr) {
        // The protocol counts in logical pixels; the size is a multiple of the scale, so the
        // division is exact.
        xdg_toplevel_set_min_size(t.toplevel, size.cx / scale_, size.cy / scale_);
        xdg_toplevel_set_max_size(t.toplevel, size.cx / scale_, size.cy / scale_);
    }
}

void ToplevelWindows::Map(HWND window, Toplevel& t) {
    WindowView view;
    if (!ViewWindow(window, view)) return;
    t.shown = true;
    t.configured = false;
    t.title = WindowTitle(window);
    t.active = view.active;
    // Makes Measure below treat the size as new, so that it sends the size limits for the new
    // toplevel.
    t.size = SIZE{};
    t.surface = wl_compositor_create_surface(globals_.compositor);
    wl_surface_set_buffer_scale(t.surface, scale_);
    t.xdgSurface = xdg_wm_base_get_xdg_surface(globals_.wmBase, t.surface);
    static const xdg_surface_listener surfaceListener = {.configure = &ToplevelWindows::SurfaceConfigure};
    xdg_surface_add_listener(t.xdgSurface, &surfaceListener, this);
    t.toplevel = xdg_surface_get_toplevel(t.xdgSurface);
    static const xdg_toplevel_listener toplevelListener = {.configure = &ToplevelWindows::ToplevelConfigure,
                                                           .close = &ToplevelWindows::ToplevelClose,
                                                           // Later versions', not asked for.
                                                           .configure_bounds = nullptr,
                                                           .wm_capabilities = nullptr};
    xdg_toplevel_add_listener(t.toplevel, &toplevelListener, this);
    xdg_toplevel_set_title(t.toplevel, t.title.c_str());
    xdg_toplevel_set_app_id(t.toplevel, program_invocation_short_name);
    // An owned window (the About box, a message box) stays over its owner.
    if (auto owner = windows_.find(GetWindow(window, GW_OWNER)); owner != windows_.end() && owner->second.toplevel) {
        // Only an owner that is itself mapped has a toplevel to be the parent.
        xdg_toplevel_set_parent(t.toplevel, owner->second.toplevel);
    }
    // The compositor's title bar where it has them; its answer comes before the first configure.
    t.drawsBar = Captioned(view) && globals_.decorations == nullptr;
    // Until the compositor answers, drawsBar stays false here; DecorationConfigure turns it on if
    // the answer is not server-side.
    if (Captioned(view) && globals_.decorations != nullptr) {
        t.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(globals_.decorations, t.toplevel);
        static const zxdg_toplevel_decoration_v1_listener decorationListener = {
            .configure = &ToplevelWindows::DecorationConfigure};
        zxdg_toplevel_decoration_v1_add_listener(t.decoration, &decorationListener, this);
        zxdg_toplevel_decoration_v1_set_mode(t.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    // Needs the toplevel, to send its size limits, and drawsBar, to count the bar in the height.
    Measure(window, t);
    // The first commit carries no buffer: xdg-shell requires one like this to bring the first
    // configure, and attaching a buffer before that is a protocol error.
    wl_surface_commit(t.surface);
}

// Each pointer is tested and then nulled, so this also works on an entry that was never mapped or
// is already unmapped, as Remove and the destructor may pass it. The entry itself stays in the
// map, ready for Map to use again.
void ToplevelWindows::Unmap(Toplevel& t) {
    if (t.frame != nullptr) wl_callback_destroy(t.frame);
    // The protocol fixes this order: the decoration goes before its toplevel, the toplevel before
    // its xdg_surface, and that before the wl_surface.
    if (t.decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(t.decoration);
    if (t.toplevel != nullptr) xdg_toplevel_destroy(t.toplevel);
    if (t.xdgSurface != nullptr) xdg_surface_destroy(t.xdgSurface);
    if (t.surface != nullptr) wl_surface_destroy(t.surface);
    t.frame = nullptr;
    t.decoration = nullptr;
    t.toplevel = nullptr;
    t.xdgSurface = nullptr;
    t.surface = nullptr;
    t.buffers.Clear();
    t.bar.clear();
    t.configured = false;
    t.shown = false;
    t.size = SIZE{};
    t.pending = RECT{};
}

void ToplevelWindows::Present(HWND window) {
    const RECT drawn = TakeWindowDrawn(window);
    auto it = windows_.find(window);
    // What is drawn while the window is not shown need not be kept: the first configure after
    // mapping marks the whole surface.
    if (it == windows_.end() || !it->second.shown || Empty(drawn)) return;
    Toplevel& t = it->second;
    RECT moved = drawn;
    // From the client area's coordinates to the buffer's, where the bar comes first: under a bar
    // of 18, rows 5 to 25 become rows 23 to 43.
    OffsetRect(&moved, 0, t.drawsBar ? BarHeight(window) : 0);
    t.pending = Unite(t.pending, moved);
    Commit(window, t);
}

void ToplevelWindows::CommitWaiting() {
    // Commit makes its own tests, so windows with nothing to send or still waiting are passed
    // over.
    for (auto& [window, t] : windows_) Commit(window, t);
}

// As the saver's covers are: at most once per frame the compositor shows, never into a buffer it
// still reads.
bool ToplevelWindows::Commit(HWND window, Toplevel& t) {
    // A refusal leaves pending as it is, and later drawing is united with it, so several updates
    // may go out as one commit.
    if (!t.shown || !t.configured || t.frame != nullptr || Empty(t.pending)) return false;
    const int bar = t.drawsBar ? BarHeight(window) : 0;
    // Catches both an emptied bar and one whose height or width no longer fits.
    if (bar > 0 && t.bar.size() != static_cast<size_t>(t.size.cx) * static_cast<size_t>(bar)) {
        t.bar = DrawTitleBar(TitleOf(window), t.size.cx, bar, t.active);
    }
    const std::vector<uint32_t>& barPixels = t.bar;
    const LONG width = t.size.cx;
    // Fills a part of the buffer from two sources, since it may straddle the bar's lower edge:
    // with a bar of 18, rows 10 to 40 take 10 to 17 from the bar's pixels and 18 to 39 from the
    // window's. Without a bar the loop does nothing and all rows are the window's.
    ShmBuffer* buffer = t.buffers.Draw(globals_.shm, t.size, t.pending, [&](ShmBuffer& into, const RECT& part) {
        for (LONG y = part.top; y < std::min<LONG>(part.bottom, bar); ++y) {
            std::copy(barPixels.begin() + y * width + part.left, barPixels.begin() + y * width + part.right,
                      into.Row(y) + part.left);
        }
        RECT client = part;
        client.top = std::max<LONG>(part.top, bar);
        if (!Empty(client)) CopyWindowPixels(window, into, client, bar);
        display::CountCopy(display::CopyKind::BufferCopy, part.right - part.left, part.bottom - part.top);
    });
    // No buffer to draw into: pending is not yet cleared, so the next CommitWaiting tries again
    // with the same area.
    if (buffer == nullptr) return false;
    const RECT whole{0, 0, buffer->Width(), buffer->Height()};
    RECT damage{};
    IntersectRect(&damage, &t.pending, &whole);
    t.pending = RECT{};
    wl_surface_attach(t.surface, buffer->Buffer(), 0, 0);
    // Damage is given in buffer pixels, as pending is kept, so the scale plays no part.
    wl_surface_damage_buffer(t.surface, damage.left, damage.top, damage.right - damage.left, damage.bottom - damage.top);
    static const wl_callback_listener listener = {.done = &ToplevelWindows::FrameDone};
    // The callback belongs to the commit that follows, so it must be asked for before it. While
    // t.frame is set, Commit refuses this window.
    t.frame = wl_surface_frame(t.surface);
    wl_callback_add_listener(t.frame, &listener, this);
    wl_surface_commit(t.surface);
    buffer->Lent();
    display::CountPresent();
    return true;
}

bool ToplevelWindows::Locate(wl_surface* surface, double x, double y, POINT& screen, HWND& window) const {
    for (const auto& [candidate, t] : windows_) {
        // Entries that are not mapped have a null surface, so a null argument must not match them.
        if (t.surface != surface || surface == nullptr) continue;
        const int bar = t.drawsBar ? BarHeight(candidate) : 0;
        const LONG px = static_cast<LONG>(x * scale_);
        // Surface coordinates are logical: at scale 2, under a bar of 36 and with the client area
        // at {100, 80}, the point (10.5, 30) is 21 across and 24 down in the client area, or {121,
        // 104} on the screen.
        const LONG py = static_cast<LONG>(y * scale_) - bar;
        // Also turns away the bar, where py is negative, and the pixels that rounding added past
        // the client area.
        if (px < 0 || py < 0 || px >= t.client.right - t.client.left || py >= t.client.bottom - t.client.top) {
            return false;
        }
        screen = POINT{t.client.left + px, t.client.top + py};
        window = candidate;
        return true;
    }
    return false;
}

bool ToplevelWindows::PressOnBar(wl_surface* surface, double x, double y, wl_seat* seat, uint32_t serial) {
    for (auto& [window, t] : windows_) {
        if (t.surface != surface || surface == nullptr || !t.drawsBar) continue;
        const int bar = BarHeight(window);
        const POINT at{static_cast<LONG>(x * scale_), static_cast<LONG>(y * scale_)};
        if (at.y >= bar) return false;
        // The same width and height as DrawTitleBar was given, so the box that reacts is the box
        // that is seen.
        const RECT box = CloseBox(t.size.cx, bar);
        if (PtInRect(&box, at)) {
            InputEvent close;
            close.kind = InputKind::CloseWindow;
            close.window = window;
            asked_.push_back(close);
        } else if (seat != nullptr) {
            // The compositor carries out the move from here; the serial ties the request to the
            // button press that began it. Without a seat nothing moves, but the press still counts
            // as one on the bar.
            xdg_toplevel_move(t.toplevel, seat, serial);
        }
        return true;
    }
    return false;
}

// Oldest request first; `out` is left alone when there is none.
bool ToplevelWindows::Take(InputEvent& out) {
    if (asked_.empty()) return false;
    out = asked_.front();
    asked_.pop_front();
    return true;
}

// The surface may be shown from now on: all of it goes in its first buffer. A later configure
// (the window activated, placed) is applied by a commit too, with or without a new frame: the
// compositor may hold its other windows' changes until it sees one.
void ToplevelWindows::SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    auto* self = static_cast<ToplevelWindows*>(data);
    // The acknowledgement takes effect with the next commit, so it is sent before either of the
    // commits below.
    xdg_surface_ack_configure(surface, serial);
    for (auto& [window, t] : self->windows_) {
        if (t.xdgSurface != surface) continue;
        const bool first = !t.configured;
        if (first) t.pending = RECT{0, 0, t.size.cx, t.size.cy};
        t.configured = true;
        // A bare commit is enough for a later configure. After the first one there is no buffer on
        // the surface yet, so if Commit refuses, the whole area stays pending for CommitWaiting.
        if (!self->Commit(window, t) && !first) wl_surface_commit(t.surface);
    }
}

// Closing is the window's to decide, as a caption's close box asks it.
void ToplevelWindows::ToplevelClose(void* data, xdg_toplevel* toplevel) {
    auto* self = static_cast<ToplevelWindows*>(data);
    for (const auto& [window, t] : self->windows_) {
        if (t.toplevel != toplevel) continue;
        InputEvent close;
        close.kind = InputKind::CloseWindow;
        close.window = window;
        self->asked_.push_back(close);
    }
}

// The compositor draws the title bar, or leaves it to us after all.
void ToplevelWindows::DecorationConfigure(void* data, zxdg_toplevel_decoration_v1* decoration, uint32_t mode) {
    auto* self = static_cast<ToplevelWindows*>(data);
    for (auto& [window, t] : self->windows_) {
        if (t.decoration != decoration) continue;
        // Any mode but server-side leaves the bar to the program.
        const bool drawsBar = mode != ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
        if (drawsBar == t.drawsBar) continue;
        t.drawsBar = drawsBar;
        // The bar's height enters or leaves the buffer's, so Measure is made to run in full: new
        // size limits and the whole surface pending.
        t.size = SIZE{};
        self->Measure(window, t);
    }
}

void ToplevelWindows::FrameDone(void* data, wl_callback* callback, uint32_t) {
    for (auto& [window, t] : static_cast<ToplevelWindows*>(data)->windows_) {
        // Only lifts the hold; what waited is sent by the CommitWaiting that follows the
        // compositor's events.
        if (t.frame == callback) t.frame = nullptr;
    }
    wl_callback_destroy(callback);
}

}  // namespace platform::wayland
