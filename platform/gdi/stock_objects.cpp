// The system's stock objects: the grey-scale brushes, the null brush, the two fonts and the 1x1
// monochrome bitmap that every new memory DC starts with.
#include <array>

#include "platform/gdi/gdi_objects.h"

namespace platform::gdi {
namespace {

// Indices run up to DEFAULT_GUI_FONT; those that MakeStockTable does not assign stay null.
constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

struct StockTable {
    std::array<HGDIOBJ, kStockCount> objects{};
    HBITMAP defaultBitmap = nullptr;
};

// Passes a failed allocation through as a null handle, so one missing object does not stop the
// rest of the table. The stock mark is set before ownership moves to InsertObject.
HGDIOBJ MakeStock(std::unique_ptr<GdiObject> object) {
    if (!object) return nullptr;
    object->stock = true;
    return InsertObject(std::move(object));
}

HGDIOBJ StockBrush(bool hollow, BYTE grey) {
    auto brush = NewObject<BrushObject>();
    if (!brush) return nullptr;
    brush->hollow = hollow;
    brush->color = RGB(grey, grey, grey);
    return MakeStock(std::move(brush));
}

// If the bitmap cannot be allocated, the table is returned with its brushes and fonts in place and
// a null default bitmap.
StockTable MakeStockTable() {
    StockTable table;
    table.objects[WHITE_BRUSH] = StockBrush(false, 255);
    table.objects[LTGRAY_BRUSH] = StockBrush(false, 192);
    table.objects[GRAY_BRUSH] = StockBrush(false, 128);
    table.objects[DKGRAY_BRUSH] = StockBrush(false, 64);
    table.objects[BLACK_BRUSH] = StockBrush(false, 0);
    table.objects[NULL_BRUSH] = StockBrush(true, 0);
    table.objects[SYSTEM_FONT] = MakeStock(NewObject<FontObject>());
    table.objects[DEFAULT_GUI_FONT] = MakeStock(NewObject<FontObject>());
    auto bitmap = NewObject<BitmapObject>();
    if (!bitmap) return table;
    bitmap->bitsPerPixel = 1;
    bitmap->surface = MakeSurface(1, 1);
    table.defaultBitmap = reinterpret_cast<HBITMAP>(MakeStock(std::move(bitmap)));
    return table;
}

const StockTable& Stock() {
    // Built on first use and kept from then on, so repeated requests for an index return the same
    // handle. C++ guarantees that a local static is initialised once, even when several threads
    // arrive together.
    static const StockTable table = MakeStockTable();
    return table;
}

}  // namespace

HGDIOBJ StockObject(int index) {
    // Checked before the index becomes an unsigned subscript, where a negative value would turn
    // into a huge one.
    if (index < 0 || index >= kStockCount) return nullptr;
    return Stock().objects[static_cast<size_t>(index)];
}

HBITMAP DefaultBitmap() { return Stock().defaultBitmap; }

}  // namespace platform::gdi

HGDIOBJ WINAPI GetStockObject(int index) { return platform::gdi::StockObject(index); }
