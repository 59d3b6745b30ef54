// Device contexts: memory DCs that draw on a selected bitmap, and the window and screen DCs that
// the window manager hands out from GetDC and BeginPaint.
#include <algorithm>

#include "platform/gdi/gdi_objects.h"

namespace platform::gdi {
namespace {

// Raises the object's selection count, which makes DeleteObject refuse or postpone its deletion.
// What the slot held before is not released, so this is for the slots of a new DC.
template <typename Handle>
void Hold(Handle& slot, HGDIOBJ object) {
    if (GdiObject* o = FindObject(object)) ++o->selections;
    slot = reinterpret_cast<Handle>(object);
}

// The selections are counted only after the DC has its handle, so a failed insertion leaves no
// counts to undo. A window DC gets no bitmap: it draws on the surface that CreateWindowDC gives
// it.
HDC NewDC(ObjectKind kind) {
    auto dc = NewObject<DeviceContext>(kind);
    if (!dc) return nullptr;
    HGDIOBJ brush = StockObject(WHITE_BRUSH), font = StockObject(SYSTEM_FONT), bitmap = AsObject(DefaultBitmap());
    DeviceContext* raw = dc.get();
    HDC handle = reinterpret_cast<HDC>(InsertObject(std::move(dc)));
    if (!handle) return nullptr;
    Hold(raw->brush, brush);
    Hold(raw->font, font);
    if (kind == ObjectKind::MemoryDC) Hold(raw->bitmap, bitmap);
    return handle;
}

// The held handles are copied out first, because `dc` must not be read once its entry is erased.
void FreeDC(HDC handle, DeviceContext& dc) {
    const HGDIOBJ held[] = {reinterpret_cast<HGDIOBJ>(dc.bitmap), reinterpret_cast<HGDIOBJ>(dc.brush),
                            reinterpret_cast<HGDIOBJ>(dc.font)};
    EraseObject(AsObject(handle));
    for (HGDIOBJ object : held) ReleaseSelection(object);
}

// Rectangles that only touch give all zeros: {0, 0, 10, 10} and {10, 0, 20, 10} meet at left =
// right = 10.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) r = RECT{};
    return r;
}

}  // namespace

HDC CreateWindowDC(HWND window, SurfacePtr surface, POINT origin, RECT clip) {
    HDC handle = NewDC(ObjectKind::WindowDC);
    DeviceContext* dc = FindDC(handle);
    if (!dc) return nullptr;
    dc->window = window;
    dc->origin = origin;
    // Worked out before `surface` is moved from. A clip of {-5, -5, 900, 700} on an 800 by 600
    // surface becomes {0, 0, 800, 600}, which keeps drawing within its pixels.
    dc->clip = surface ? Intersect(clip, RECT{0, 0, surface->width, surface->height}) : RECT{};
    dc->surface = std::move(surface);
    return handle;
}

HDC CreateScreenDC(SurfacePtr desktop) {
    RECT all = desktop ? RECT{0, 0, desktop->width, desktop->height} : RECT{};
    return CreateWindowDC(nullptr, std::move(desktop), POINT{0, 0}, all);
}

// Refuses memory DCs, which go through DeleteDC instead.
bool ReleaseWindowDC(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || dc->Memory()) return false;
    FreeDC(handle, *dc);
    return true;
}

HWND WindowOfDC(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    return dc ? dc->window : nullptr;
}

// True means only that the DC exists: `out.surface` stays null when there is nothing to draw on,
// so callers check it. With `fetch` false, the caller must fetch the surface before it touches the
// pixels itself.
bool ResolvePaintTarget(HDC handle, PaintTarget& out, bool fetch) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return false;
    out = PaintTarget{};
    out.dc = dc;
    if (dc->Memory()) {
        BitmapObject* bitmap = FindBitmap(dc->bitmap);
        if (bitmap && bitmap->surface) {
            out.surface = bitmap->surface.get();
            out.clip = RECT{0, 0, out.surface->width, out.surface->height};
            out.monochrome = bitmap->Monochrome();
        }
    } else if (dc->surface) {
        out.surface = dc->surface.get();
        out.origin = dc->origin;
        out.clip = dc->clip;
    }
    if (fetch && out.surface) out.surface->Fetch();
    return true;
}

bool ResolveDrawTarget(HDC dc, DrawTarget& out, bool fetch) {
    PaintTarget target;
    if (!ResolvePaintTarget(dc, target, fetch)) return false;
    out.surface = target.surface;
    out.origin = target.origin;
    out.clip = target.clip;
    return true;
}

}  // namespace platform::gdi

using namespace platform::gdi;

// `dc` is only checked for validity; nothing is taken from it, and null is accepted.
HDC WINAPI CreateCompatibleDC(HDC dc) {
    if (dc && !FindDC(dc)) return nullptr;
    return NewDC(ObjectKind::MemoryDC);
}

BOOL WINAPI DeleteDC(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return FALSE;
    // A window's DC goes back with ReleaseDC; DeleteDC reports success and leaves it alone.
    if (!dc->Memory()) return TRUE;
    FreeDC(handle, *dc);
    return TRUE;
}

// Returns the previous mode, or 0 on failure, which leaves the mode as it was.
int WINAPI SetStretchBltMode(HDC handle, int mode) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    const int previous = dc->stretchMode;
    dc->stretchMode = mode;
    return previous;
}

int WINAPI GetStretchBltMode(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    return dc ? dc->stretchMode : 0;
}
