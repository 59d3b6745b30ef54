/*
 * Keeps an SDL window in step with each hosted top-level window and puts the window's surface on
 * it. Create fills a Host record and ends in Apply, which Update runs too; Apply compares the
 * window's present state with what the Host remembers and passes the differences on to SDL. Pixels
 * go through Show, which uploads them by the mirror while that holds the window's surface and
 * otherwise blits them. hosts_ and byHostId_ have to change together, because SDL's events name a
 * window by its id. focused_ and programActive_ decide who gets the keyboard when a window goes
 * away.
 */
#include "platform/sdl/sdl_host_windows.h"

#include <algorithm>
#include <cstdint>
#include <ranges>

#include "platform/display/copy_stats.h"
#include "platform/x11/xscreensaver_window.h"

namespace platform::sdl {

namespace {

display::Placement PlacementOf(const WindowView& view, SIZE screen) {
    return display::PlaceWindow(view.style, view.exStyle, view.rect, view.insets, screen);
}

// Copies `part` of an XRGB surface to the host window and puts just that part on screen.
void Blit(SDL_Window* window, const PixelView& surface, RECT part) {
    // Asked for again at each blit, since SDL drops the old window surface when the window is
    // resized.
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr) return;
    // The surface and the host window can differ in size for a while, so the part is cut to both
    // before addresses are computed from it. Part {-5, 10, 120, 50} of a 100x40 surface on a 90x60
    // target becomes {0, 10, 90, 40}, which is 90x30.
    part.left = std::max<LONG>(part.left, 0);
    part.top = std::max<LONG>(part.top, 0);
    part.right = std::min<LONG>(part.right, std::min(surface.width, target->w));
    part.bottom = std::min<LONG>(part.bottom, std::min(surface.height, target->h));
    const int width = part.right - part.left;
    const int height = part.bottom - part.top;
    if (width <= 0 || height <= 0) return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    const uint32_t* source = surface.Row(part.top) + part.left;
    // The source steps in 32-bit pixels, hence stride * 4 below, but the target steps in bytes:
    // its pitch may include padding and its pixel size is the display's choice.
    auto* destination = static_cast<uint8_t*>(target->pixels) + static_cast<ptrdiff_t>(part.top) * target->pitch +
                        static_cast<ptrdiff_t>(part.left) * target->format->BytesPerPixel;
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, source, surface.stride * 4, target->format->format,
                      destination, target->pitch);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    const SDL_Rect rect{part.left, part.top, width, height};
    SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    display::CountCopy(display::CopyKind::SdlBlit, width, height);
    display::CountPresent();
}

RECT Whole(const PixelView& surface) { return RECT{0, 0, surface.width, surface.height}; }

}  // namespace

bool HostWindows::Create(HWND window, SIZE screen) {
    WindowView view;
    if (!ViewWindow(window, view)) return false;
    const display::Placement placement = PlacementOf(view, screen);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!placement.decorated) flags |= SDL_WINDOW_BORDERLESS;
    if (placement.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const std::string title = WindowTitle(window);
    SDL_Window* created =
        x11::InXScreenSaverWindow()
            ? CreateWindowInXScreenSaverWindow(placement)
            : SDL_CreateWindow(title.c_str(), placement.x, placement.y, placement.width, placement.height, flags);
    if (created == nullptr) return false;
    if (placement.coversScreen && !x11::InXScreenSaverWindow()) AskFullScreenAbove(created, false);
    Host& host = hosts_[window];
    host.window.reset(created);
    host.placement = placement;
    host.title = title;
    // Matches SDL_WINDOW_HIDDEN above. Apply then takes an already visible window as newly shown,
    // and so shows, draws and focuses it; starting with true would skip all that.
    host.shown = false;
    host.enabled = true;
    byHostId_[SDL_GetWindowID(created)] = window;
    host.mirror = MirrorWindow(created);
    // Comes last because Apply compares against the fields just set: with the placement already
    // stored, an unchanged one is not sent to SDL a second time.
    Apply(window, host, screen);
    return true;
}

void HostWindows::Update(HWND window, SIZE screen) {
    auto it = hosts_.find(window);
    if (it != hosts_.end()) Apply(window, it->second, screen);
}

void HostWindows::Apply(HWND window, Host& host, SIZE screen) {
    WindowView view;
    if (!ViewWindow(window, view)) return;
    SDL_Window* w = host.window.get();
    const display::Placement placement = PlacementOf(view, screen);
    // A reference, not a copy: the comparisons with it must come before host.placement is
    // overwritten below, or no change would be seen.
    const display::Placement& old = host.placement;
    const bool moved = placement.x != old.x || placement.y != old.y;
    const bool resized = placement.width != old.width || placement.height != old.height;
    // A true result means the placing is done, and SDL's own calls are skipped.
    if ((moved || resized) && !PlaceWindowInXScreenSaverWindow(w, placement)) {
        if (moved) SDL_SetWindowPosition(w, placement.x, placement.y);
        if (resized) SDL_SetWindowSize(w, placement.width, placement.height);
    }
    if (placement.decorated != old.decorated) SDL_SetWindowBordered(w, placement.decorated ? SDL_TRUE : SDL_FALSE);
    if (placement.alwaysOnTop != old.alwaysOnTop)
        SDL_SetWindowAlwaysOnTop(w, placement.alwaysOnTop ? SDL_TRUE : SDL_FALSE);
    host.placement = placement;
    if (std::string title = WindowTitle(window); title != host.title) {
        host.title = std::move(title);
        SDL_SetWindowTitle(w, host.title.c_str());
    }

    const bool visible = (view.style & WS_VISIBLE) != 0;
    const bool enabled = (view.style & WS_DISABLED) == 0;
    const PixelView pixels = WindowPixels(window);
    const bool hasSurface = pixels.pixels != nullptr;
    const bool wasShown = host.shown;
    const bool wasEnabled = host.enabled;
    // Stored before the branches, since CanTakeFocus reads both fields and the focus choices below
    // must go by the new state. The old values live on in wasShown and wasEnabled.
    host.shown = visible;
    host.enabled = enabled;
    if (visible && !wasShown) {
        // Shown before its pixels are sent: the X server discards what is drawn to an unmapped
        // window.
        if (!x11::ShowsOnRootWindow()) SDL_ShowWindow(w);
        if (placement.coversScreen && !x11::InXScreenSaverWindow()) AskFullScreenAbove(w, true);
        if (hasSurface && host.mirror) {
            Mirror(window, host, pixels);
        } else if (hasSurface) {
            Blit(w, pixels, Whole(pixels));
        }
        // A window that is shown becomes the active one, as the platform activates it.
        if (enabled) Focus(window);
    } else if (!visible && wasShown) {
        // An unmapped window keeps no pixels; one that is going needs none.
        StopMirroring(host, !view.destroying);
        // Hidden only after StopMirroring, which may still have to fetch pixels that exist nowhere
        // but in the mapped window.
        if (!x11::ShowsOnRootWindow()) SDL_HideWindow(w);
        if (focused_ == window) FocusNext(window);
    } else if (visible && enabled && !wasEnabled) {
        // The owner of a message box that has already gone takes the keyboard back.
        if (programActive_ && (focused_ == nullptr || !CanTakeFocus(focused_))) Focus(window);
    }
    // A resize gave the window a new surface.
    if (visible && wasShown && host.mirror && hasSurface && !MirrorHolds(*host.mirror, window)) {
        // The wasShown test keeps a window that was mirrored a moment ago, in the first branch,
        // from being attached twice.
        Mirror(window, host, pixels);
    }
}

void HostWindows::Mirror(HWND window, Host& host, const PixelView& pixels) {
    if (AttachMirror(window, host.mirror)) Show(window, host, pixels, Whole(pixels));
}

void HostWindows::StopMirroring(Host& host, bool keepPixels) {
    if (host.mirror) DetachMirror(*host.mirror, keepPixels);
}

void HostWindows::Show(HWND window, Host& host, const PixelView& pixels, RECT part) {
    if (!host.mirror || !MirrorHolds(*host.mirror, window)) {
        Blit(host.window.get(), pixels, part);
        return;
    }
    const RECT whole = Whole(pixels);
    RECT visible{};
    // Surface and window share their origin, so the clipped corner is also the target point: {-10,
    // -10, 30, 20} is uploaded as {0, 0, 30, 20} at (0, 0). An empty overlap sends nothing.
    if (IntersectRect(&visible, &part, &whole)) host.mirror->Upload(pixels, visible, POINT{visible.left, visible.top});
}

void HostWindows::Destroy(HWND window) {
    auto it = hosts_.find(window);
    if (it == hosts_.end()) return;
    // The id must be read while the SDL window lives; erasing the Host below destroys it.
    byHostId_.erase(SDL_GetWindowID(it->second.window.get()));
    StopMirroring(it->second, false);
    // The mirror is shared and may outlive the Host, so it is told before the SDL window goes.
    if (it->second.mirror) it->second.mirror->Forget();
    hosts_.erase(it);
    if (focused_ == window) {
        focused_ = nullptr;
        // The entry is already erased, so CanTakeFocus refuses this window even if the z-order
        // still lists it.
        FocusNext(window);
    }
}

// Unlike Destroy, passes the focus to no other window, as they are all going.
void HostWindows::DestroyAll() {
    for (auto& [window, host] : hosts_) {
        StopMirroring(host, false);
        if (host.mirror) host.mirror->Forget();
    }
    byHostId_.clear();
    hosts_.clear();
    focused_ = nullptr;
}

void HostWindows::PresentDirty(HWND window) {
    auto it = hosts_.find(window);
    const PixelView pixels = WindowPixels(window);
    if (it == hosts_.end() || pixels.pixels == nullptr) return;
    // Taken only once there is a host window and a surface to show it with; the earlier return
    // leaves the record of drawing untouched.
    const RECT dirty = TakeWindowDrawn(window);
    if (dirty.right <= dirty.left || dirty.bottom <= dirty.top) return;
    Show(window, it->second, pixels, dirty);
}

void HostWindows::PresentAll(Uint32 hostId) {
    const HWND window = WindowOf(hostId);
    auto it = hosts_.find(window);
    const PixelView pixels = WindowPixels(window);
    if (it == hosts_.end() || pixels.pixels == nullptr) return;
    const std::shared_ptr<x11::X11Mirror>& mirror = it->second.mirror;
    if (mirror && MirrorHolds(*mirror, window)) {
        // What only the window held is lost; as on the platform, the window paints it again.
        if (const RECT lost = MirrorLost(*mirror); !IsRectEmpty(&lost)) InvalidateRect(window, &lost, TRUE);
    }
    // Sends the lost part too, as the surface last had it, until the window has painted it again.
    Show(window, it->second, pixels, Whole(pixels));
}

void HostWindows::NoteViews() {
    for (auto& [window, host] : hosts_) {
        if (host.mirror) host.mirror->ShowsView(MirrorShowsView(*host.mirror));
    }
}

HWND HostWindows::WindowOf(Uint32 hostId) const {
    auto it = byHostId_.find(hostId);
    return it == byHostId_.end() ? nullptr : it->second;
}

bool HostWindows::ToScreen(Uint32 hostId, int x, int y, POINT& out) const {
    auto it = hosts_.find(WindowOf(hostId));
    if (it == hosts_.end()) return false;
    // A window placed at (100, 50) turns the client point (5, 7) into (105, 57). `out` is left
    // alone when the host window is unknown.
    out = POINT{it->second.placement.x + x, it->second.placement.y + y};
    return true;
}

void HostWindows::FocusArrived(Uint32 hostId) {
    programActive_ = true;
    if (const HWND window = WindowOf(hostId)) focused_ = window;
}

void HostWindows::FocusLeftProgram() {
    // While this is false, FocusNext and the re-enabling branch of Apply leave the keyboard with
    // the other program. A window newly shown still asks for it.
    programActive_ = false;
    focused_ = nullptr;
}

void HostWindows::Focus(HWND window) {
    auto it = hosts_.find(window);
    if (it == hosts_.end()) return;
    // Inside xscreensaver's window the keyboard stays where xscreensaver has it.
    if (!x11::InXScreenSaverWindow()) {
        SDL_RaiseWindow(it->second.window.get());
        SDL_SetWindowInputFocus(it->second.window.get());
    }
    // Noted at once, without waiting for the host's focus event, so that later checks of focused_
    // already see the choice.
    focused_ = window;
}

void HostWindows::FocusNext(HWND leaving) {
    focused_ = nullptr;
    if (!programActive_) return;
    // Walked from the end, where the topmost window stands. With A, B, C in order, C leaving and B
    // disabled, A gets the focus.
    for (HWND candidate : std::views::reverse(WindowsInZOrder())) {
        if (candidate != leaving && CanTakeFocus(candidate)) {
            Focus(candidate);
            return;
        }
    }
}

bool HostWindows::CanTakeFocus(HWND window) const {
    // A null handle or a child window has no entry here and is refused.
    auto it = hosts_.find(window);
    return it != hosts_.end() && it->second.shown && it->second.enabled;
}

}  // namespace platform::sdl
