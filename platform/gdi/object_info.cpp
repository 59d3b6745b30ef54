// GetObjectA and GetObjectType: what an object is.
#include <cstring>

#include "platform/gdi/gdi_objects.h"

namespace {

// The platform's LOGBRUSH, which GetObject fills for a brush.
struct BrushRecord {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};
constexpr UINT kSolidStyle = 0;
constexpr UINT kHollowStyle = 1;

// Follows GetObject's convention: a null buffer only asks for the size needed, and a buffer
// smaller than the record is left untouched and gives 0, never a truncated record. The comparison
// is signed, so a negative size is refused too.
int Fill(const void* record, int recordSize, int size, void* buffer) {
    if (!buffer) return recordSize;
    if (size < recordSize) return 0;
    std::memcpy(buffer, record, static_cast<size_t>(recordSize));
    return recordSize;
}

}  // namespace

using namespace platform::gdi;

int WINAPI GetObjectA(HANDLE handle, int size, LPVOID buffer) {
    GdiObject* object = FindObject(static_cast<HGDIOBJ>(handle));
    if (!object) return 0;
    if (object->kind == ObjectKind::Bitmap) {
        const auto& bitmap = static_cast<const BitmapObject&>(*object);
        // Zeroed first, so bmType stays 0 and bmBits stays null: the caller learns the dimensions
        // but gets no pointer to the pixels.
        BITMAP record{};
        if (bitmap.surface) {
            record.bmWidth = bitmap.surface->width;
            record.bmHeight = bitmap.surface->height;
        }
        // Monochrome rows are counted in whole 16-bit words, so a width of 17 gives (17 + 15) / 16
        // * 2 = 4 bytes. A bitmap without a surface has width 0 and so a row size of 0.
        record.bmWidthBytes = bitmap.Monochrome() ? (record.bmWidth + 15) / 16 * 2 : record.bmWidth * 4;
        record.bmPlanes = 1;
        record.bmBitsPixel = static_cast<WORD>(bitmap.bitsPerPixel);
        return Fill(&record, sizeof record, size, buffer);
    }
    if (object->kind == ObjectKind::Brush) {
        const auto& brush = static_cast<const BrushObject&>(*object);
        BrushRecord record{brush.hollow ? kHollowStyle : kSolidStyle, brush.color, 0};
        return Fill(&record, sizeof record, size, buffer);
    }
    // Other kinds have no record here and give 0, just as a handle that finds nothing does.
    return 0;
}

DWORD WINAPI GetObjectType(HGDIOBJ handle) {
    GdiObject* object = FindObject(handle);
    if (!object) return 0;
    switch (object->kind) {
        case ObjectKind::Bitmap:
            return OBJ_BITMAP;
        case ObjectKind::Brush:
            return OBJ_BRUSH;
        case ObjectKind::Font:
            return OBJ_FONT;
        case ObjectKind::MemoryDC:
            return OBJ_MEMDC;
        case ObjectKind::WindowDC:
            return OBJ_DC;
    }
    return 0;
}
