// DeleteObject: bitmaps, brushes and fonts. Stock objects stay; a DC is no object to delete.
#include "platform/gdi/gdi_objects.h"

using namespace platform::gdi;

BOOL WINAPI DeleteObject(HGDIOBJ handle) {
    GdiObject* object = FindObject(handle);
    if (!object) return FALSE;
    if (object->stock) return TRUE;
    switch (object->kind) {
        case ObjectKind::Bitmap:
            // A bitmap still selected into a DC is refused and stays usable.
            if (object->selections > 0) return FALSE;
            break;
        case ObjectKind::Brush:
        case ObjectKind::Font:
            // A selected brush or font goes when its DC lets go of it.
            if (object->selections > 0) {
                object->deletePending = true;
                return TRUE;
            }
            break;
        default:
            return FALSE;
    }
    EraseObject(handle);
    return TRUE;
}
