// What back ends read of the windows, through the door (backend.h), and the window surfaces their
// mirrors are attached to. A view is read as the record stands, with no message sent.
#include <memory>

#include "platform/backend.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/window_mirrors.h"
#include "platform/kernel/codepage.h"
#include "platform/user/window_manager.h"

namespace platform {

// Gives a back end copies of window state and access to window pixels, looked up by handle at each
// call. An unknown handle yields false or an empty value and sets no error. The pixel and mirror
// functions also need a surface, which top-level windows own, so a child handle gets the same
// empty answer there.
bool ViewWindow(HWND window, WindowView& out) {
    const user::Window* record = user::FindWindowRecord(window);
    if (record == nullptr) return false;
    out.style = record->style;
    out.exStyle = record->exStyle;
    out.rect = record->rect;
    out.insets = user::NonClientInsets(record->style, record->exStyle);
    out.client = user::ClientRectInScreen(*record);
    out.active = user::State().active == window;
    out.destroying = record->destroying;
    return true;
}

// Converts the stored text itself, so a title that a procedure makes up in reply to WM_GETTEXT
// does not appear here.
std::string WindowTitle(HWND window) {
    const user::Window* record = user::FindWindowRecord(window);
    return record != nullptr ? text::ToUtf8(record->text) : std::string();
}

std::vector<HWND> WindowsInZOrder() { return user::TopLevelWindows(); }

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

// The desktop surface may be null, in which case the view is empty.
PixelView DesktopPixels() {
    const gdi::SurfacePtr& desktop = user::State().desktop;
    return desktop ? gdi::PixelsOf(*desktop) : PixelView{};
}

bool AttachMirror(HWND window, std::shared_ptr<SurfaceMirror> mirror) {
    const user::Window* record = user::FindWindowRecord(window);
    if (record == nullptr || !record->surface || !mirror) return false;
    gdi::AttachMirror(record->surface, std::move(mirror));
    return true;
}

// Compares addresses, not contents: once another mirror has taken the surface's place for this
// one, the answer is false.
bool MirrorHolds(const SurfaceMirror& mirror, HWND window) {
    const user::Window* record = user::FindWindowRecord(window);
    return record != nullptr && record->surface && record->surface->mirror.get() == &mirror;
}

}  // namespace platform
