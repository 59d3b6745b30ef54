// SelectObject and GetCurrentObject: what a DC draws with.
#include "platform/gdi/gdi_objects.h"

namespace platform::gdi {

// Undoes one selection. An object whose deletion was requested while it was still selected is
// erased here, when its last selection ends. An unknown handle or a zero count changes nothing, so
// the count cannot wrap.
void ReleaseSelection(HGDIOBJ handle) {
    GdiObject* object = FindObject(handle);
    if (!object || object->selections == 0) return;
    --object->selections;
    if (object->selections == 0 && object->deletePending) EraseObject(handle);
}

namespace {

// Puts `object` into a DC's slot and returns what was there. The caller must already have resolved
// the handle, since the lookup is not checked again.
template <typename Handle>
HGDIOBJ Swap(Handle& slot, HGDIOBJ object) {
    const auto previous = reinterpret_cast<HGDIOBJ>(slot);
    // Selecting the current object again must not raise its count, because nothing would be
    // released to balance it.
    if (previous == object) return previous;
    ++FindObject(object)->selections;
    slot = reinterpret_cast<Handle>(object);
    ReleaseSelection(previous);
    return previous;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = FindDC(handle);
    GdiObject* target = FindObject(object);
    if (!dc || !target) return nullptr;
    switch (target->kind) {
        case ObjectKind::Bitmap:
            // Only a memory DC draws on a bitmap, and a bitmap belongs to one DC at a time.
            if (!dc->Memory()) return nullptr;
            // Stock bitmaps are exempt because new memory DCs share the default one. Reselecting
            // this DC's own bitmap passes through to Swap, which leaves it as it is.
            if (!target->stock && target->selections > 0 && reinterpret_cast<HGDIOBJ>(dc->bitmap) != object) {
                return nullptr;
            }
            return Swap(dc->bitmap, object);
        case ObjectKind::Brush:
            return Swap(dc->brush, object);
        case ObjectKind::Font:
            return Swap(dc->font, object);
        default:
            return nullptr;
    }
}

HGDIOBJ WINAPI GetCurrentObject(HDC handle, UINT type) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_BITMAP:
            return reinterpret_cast<HGDIOBJ>(dc->bitmap);
        case OBJ_BRUSH:
            return reinterpret_cast<HGDIOBJ>(dc->brush);
        case OBJ_FONT:
            return reinterpret_cast<HGDIOBJ>(dc->font);
        default:
            return nullptr;
    }
}
