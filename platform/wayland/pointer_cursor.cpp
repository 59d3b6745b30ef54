/*
 * Loads an arrow from a cursor theme once, in the constructor, and puts it on a surface of its own
 * that ShowOn hands to a pointer. A missing global, theme, arrow or buffer leaves surface_ null,
 * and ShowOn then returns false. The theme owns the image and its buffer, so it is kept until the
 * destructor.
 */
#include "platform/wayland/pointer_cursor.h"

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <cstdlib>

namespace platform::wayland {

namespace {

constexpr int kDefaultSize = 24;

// Unset, non-numeric, non-positive and above 256 all give the default; atoi returns 0 for plain
// text.
int ThemeSize() {
    const char* size = std::getenv("XCURSOR_SIZE");
    const int asked = size != nullptr ? std::atoi(size) : 0;
    return asked > 0 && asked <= 256 ? asked : kDefaultSize;
}

}  // namespace

PointerCursor::PointerCursor(wl_compositor* compositor, wl_shm* shm, int scale) : scale_(scale < 1 ? 1 : scale) {
    if (compositor == nullptr || shm == nullptr) return;
    // The image is asked for in buffer pixels: size 24 at scale 2 loads 48, which the buffer scale
    // set below shows as 24.
    theme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), ThemeSize() * scale_, shm);
    if (theme_ == nullptr) return;
    wl_cursor* arrow = wl_cursor_theme_get_cursor(theme_, "left_ptr");
    if (arrow == nullptr) arrow = wl_cursor_theme_get_cursor(theme_, "default");
    if (arrow == nullptr || arrow->image_count == 0) return;
    image_ = arrow->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image_);
    if (buffer == nullptr) {
        image_ = nullptr;
        return;
    }
    surface_ = wl_compositor_create_surface(compositor);
    wl_surface_set_buffer_scale(surface_, scale_);
    wl_surface_attach(surface_, buffer, 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, static_cast<int32_t>(image_->width), static_cast<int32_t>(image_->height));
    wl_surface_commit(surface_);
}

PointerCursor::~PointerCursor() {
    if (surface_ != nullptr) wl_surface_destroy(surface_);
    if (theme_ != nullptr) wl_cursor_theme_destroy(theme_);
}

bool PointerCursor::ShowOn(wl_pointer* pointer, uint32_t serial) {
    if (surface_ == nullptr || pointer == nullptr) return false;
    // The hotspot is in image pixels but the request takes surface units: 10 at scale 2 is sent as
    // 5.
    wl_pointer_set_cursor(pointer, serial, surface_, static_cast<int32_t>(image_->hotspot_x) / scale_,
                          static_cast<int32_t>(image_->hotspot_y) / scale_);
    return true;
}

}  // namespace platform::wayland
