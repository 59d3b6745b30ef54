// The GDI's own records behind its handles: bitmaps, brushes, fonts and device contexts, and the
// handle table that owns them. Private to platform/gdi.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "platform/gdi/gdi_internal.h"
#include "platform/win32.h"

namespace platform::gdi {

enum class ObjectKind : uint8_t { Bitmap, Brush, Font, MemoryDC, WindowDC };

struct GdiObject {
    explicit GdiObject(ObjectKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    const ObjectKind kind;
    bool stock = false;       // owned by the system: never deleted, not counted
    int selections = 0;       // device contexts that have it selected
    bool deletePending = false;  // DeleteObject came while it was selected
};

struct BitmapObject final : GdiObject {
    BitmapObject() : GdiObject(ObjectKind::Bitmap) {}
    SurfacePtr surface;
    int bitsPerPixel = 32;  // 32, or 1 for a monochrome bitmap (pixels then only black or white)
    bool Monochrome() const { return bitsPerPixel == 1; }
};

struct BrushObject final : GdiObject {
    BrushObject() : GdiObject(ObjectKind::Brush) {}
    bool hollow = false;
    COLORREF color = 0;
};

struct FontObject final : GdiObject {
    FontObject() : GdiObject(ObjectKind::Font) {}
};

struct DeviceContext final : GdiObject {
    explicit DeviceContext(ObjectKind k) : GdiObject(k) {}
    HBITMAP bitmap = nullptr;  // memory DCs: the selected bitmap
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    int stretchMode = BLACKONWHITE;
    // Text: black on an opaque white box until the program says otherwise.
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    // Window and screen DCs: where they draw.
    HWND window = nullptr;
    SurfacePtr surface;
    POINT origin{};
    RECT clip{};
    bool Memory() const { return kind == ObjectKind::MemoryDC; }
};

// Allocation that reports failure with null instead of throwing.
template <typename T, typename... Args>
std::unique_ptr<T> NewObject(Args&&... args) {
    return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}

// The handle table. Handles carry a slot index and a generation, so a handle whose object was
// deleted never finds the slot's next occupant.
HGDIOBJ InsertObject(std::unique_ptr<GdiObject> object);  // null when the table is full
GdiObject* FindObject(HGDIOBJ handle);                      // null for null, stale or unknown handles
void EraseObject(HGDIOBJ handle);
size_t CountLiveObjects(bool deviceContexts);               // stock objects excluded

template <typename T>
T* FindAs(HGDIOBJ handle, ObjectKind kind) {
    GdiObject* object = FindObject(handle);
    return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
// Any GDI handle type as the generic object handle.
template <typename Handle>
HGDIOBJ AsObject(Handle handle) {
    return reinterpret_cast<HGDIOBJ>(handle);
}
template <typename Handle>
BitmapObject* FindBitmap(Handle h) {
    return FindAs<BitmapObject>(AsObject(h), ObjectKind::Bitmap);
}
template <typename Handle>
BrushObject* FindBrush(Handle h) {
    return FindAs<BrushObject>(AsObject(h), ObjectKind::Brush);
}
DeviceContext* FindDC(HDC dc);  // memory, window or screen DC

// Stock objects, made on first use.
HGDIOBJ StockObject(int index);  // null for an index the system has no stock object for
HBITMAP DefaultBitmap();          // the 1x1 monochrome bitmap of a new memory DC

// A new bitmap of the given size and depth, zero-filled (black); null when it cannot be made.
HBITMAP NewBitmap(int width, int height, int bitsPerPixel);

// Drops one selection of `object` by a DC; deletes it if DeleteObject was waiting for that.
void ReleaseSelection(HGDIOBJ object);

// What a drawing call works on: the resolved target plus the depth of its pixels.
struct PaintTarget {
    DeviceContext* dc = nullptr;
    Surface* surface = nullptr;
    POINT origin{};
    RECT clip{};
    bool monochrome = false;
};
// Fetches the surface's pixels from its mirror unless `fetch` is false: then the caller fetches
// them before it draws with the client's pixels.
bool ResolvePaintTarget(HDC dc, PaintTarget& out, bool fetch = true);

// The pixel a colour becomes on a surface: a monochrome one takes the nearer of black and white.
uint32_t PixelForTarget(COLORREF color, bool monochrome);

}  // namespace platform::gdi
