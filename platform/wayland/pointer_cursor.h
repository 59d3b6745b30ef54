// The arrow shown over the program's windows: the cursor theme's (XCURSOR_THEME, XCURSOR_SIZE), or
// libwayland-cursor's own where no theme is installed, at the interface scale.
#pragma once

#include <cstdint>

struct wl_compositor;
struct wl_pointer;
struct wl_shm;
struct wl_surface;
struct wl_cursor_theme;
struct wl_cursor_image;

namespace platform::wayland {

class PointerCursor {
public:
    PointerCursor(wl_compositor* compositor, wl_shm* shm, int scale);
    ~PointerCursor();
    PointerCursor(const PointerCursor&) = delete;
    PointerCursor& operator=(const PointerCursor&) = delete;

    // Shows the arrow for the pointer that entered one of our surfaces with `serial`; false when
    // there is no arrow to show.
    bool ShowOn(wl_pointer* pointer, uint32_t serial);

private:
    int scale_;
    wl_cursor_theme* theme_ = nullptr;
    wl_cursor_image* image_ = nullptr;
    wl_surface* surface_ = nullptr;
};

}  // namespace platform::wayland
