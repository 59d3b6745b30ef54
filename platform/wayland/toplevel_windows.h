// The program's own windows that are not a saver's (the settings dialog, its About box, a message
// box), each an xdg_toplevel of its window's size that the compositor may not resize, with the
// window's title. The compositor draws its title bar where it offers xdg-decoration; elsewhere the
// program draws a plain one, by which the window is moved and closed.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/wayland/surface_buffers.h"

struct wl_array;
struct wl_callback;
struct wl_compositor;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;

namespace platform::wayland {

struct ToplevelGlobals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zxdg_decoration_manager_v1* decorations = nullptr;  // null: the compositor draws no title bars
};

class ToplevelWindows {
public:
    // `scale`: the interface scale the windows are drawn at, which the surfaces' buffer scale undoes.
    ToplevelWindows(const ToplevelGlobals& globals, int scale) : globals_(globals), scale_(scale) {}
    ~ToplevelWindows();
    ToplevelWindows(const ToplevelWindows&) = delete;
    ToplevelWindows& operator=(const ToplevelWindows&) = delete;

    void Add(HWND window);
    void Remove(HWND window);
    // Shown, hidden, retitled, resized or activated.
    void Update(HWND window);
    void Present(HWND window);
    // After the compositor's events: commits what waited for its configure, a frame or a buffer.
    void CommitWaiting();

    // A point of one of the windows' surfaces on the screen, and the window; false off the
    // windows' client areas.
    bool Locate(wl_surface* surface, double x, double y, POINT& screen, HWND& window) const;
    // A button pressed on a title bar the program draws: the close box asks the window to close,
    // the rest of the bar moves it. False elsewhere.
    bool PressOnBar(wl_surface* surface, double x, double y, wl_seat* seat, uint32_t serial);
    // What the compositor asked of the windows (a close).
    bool Take(InputEvent& out);

private:
    struct Toplevel {
        wl_surface* surface = nullptr;
        xdg_surface* xdgSurface = nullptr;
        xdg_toplevel* toplevel = nullptr;
        zxdg_toplevel_decoration_v1* decoration = nullptr;
        bool configured = false;
        bool drawsBar = false;   // no title bar from the compositor: the program draws one
        bool shown = false;
        RECT client{};           // the window's client area on the screen
        std::string title;       // UTF-8
        bool active = false;
        SIZE size{};             // the surface's buffer: the bar, then the client area
        wl_callback* frame = nullptr;
        SurfaceBuffers buffers;
        RECT pending{};          // in buffer pixels, not yet committed
        std::vector<uint32_t> bar;  // the bar's pixels while the program draws one
    };

    void Map(HWND window, Toplevel& t);
    void Unmap(Toplevel& t);
    // The bar's height and the buffer's size, from the window as it is now; all of it to draw again
    // when either changed.
    void Measure(HWND window, Toplevel& t);
    int BarHeight(HWND window) const;
    // False when nothing was committed: nothing new, or no frame or buffer free for it yet.
    bool Commit(HWND window, Toplevel& t);

    static void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial);
    static void ToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
    static void ToplevelClose(void* data, xdg_toplevel* toplevel);
    static void DecorationConfigure(void* data, zxdg_toplevel_decoration_v1* decoration, uint32_t mode);
    static void FrameDone(void* data, wl_callback* callback, uint32_t);

    ToplevelGlobals globals_;
    int scale_;
    std::map<HWND, Toplevel> windows_;
    std::deque<InputEvent> asked_;
};

}  // namespace platform::wayland
