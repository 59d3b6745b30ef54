// What back ends read of the windows, through the door (backend.h).
#include "platform/backend.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/user/window_internal.h"

namespace platform {

bool ViewWindow(HWND window, WindowView& out) {
    const user::Window* record = user::FindWindowRecord(window);
    if (record == nullptr) return false;
    out.style = record->style;
    out.exStyle = record->exStyle;
    out.rect = record->rect;
    return true;
}

PixelView WindowPixels(HWND window) {
    const user::Window* record = user::FindWindowRecord(window);
    if (record == nullptr || !record->surface) return PixelView{};
    return gdi::PixelsOf(*record->surface);
}

RECT TakeWindowDrawn(HWND window) {
    const user::Window* record = user::FindWindowRecord(window);
    if (record == nullptr || !record->surface) return RECT{};
    return record->surface->TakeDirty();
}

}  // namespace platform
