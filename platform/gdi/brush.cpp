// Solid brushes.
#include "platform/gdi/gdi_objects.h"

namespace platform::gdi {

// False covers a handle that is no brush as well as the hollow brush, and leaves `out` untouched;
// FillRect then paints nothing.
bool BrushColor(HBRUSH handle, COLORREF& out) {
    BrushObject* brush = FindBrush(handle);
    if (!brush || brush->hollow) return false;
    out = brush->color;
    return true;
}

}  // namespace platform::gdi

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    auto brush = platform::gdi::NewObject<platform::gdi::BrushObject>();
    if (!brush) return nullptr;
    // Only the three colour bytes are kept.
    brush->color = color & 0xFFFFFFu;
    return reinterpret_cast<HBRUSH>(platform::gdi::InsertObject(std::move(brush)));
}
