// The GDI handle table. A handle holds a slot index in its low half and a reuse count in its high
// half, so a deleted object's handle stays invalid when its slot is reused. The low two bits are
// always 2: the window manager's handles are multiples of four, so a window handle given to a GDI
// call (or a GDI handle to USER) never finds an object.
#include <new>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/platform.h"

namespace platform::gdi {
namespace {

constexpr size_t kMaxSlots = 0x3FFF;  // beyond the platform's default quota of 10000 objects
constexpr uintptr_t kTag = 2;

struct Slot {
    std::unique_ptr<GdiObject> object;
    uint16_t generation = 0;
};

struct Table {
    std::vector<Slot> slots;
    std::vector<uint16_t> freeSlots;
};

Table& TheTable() {
    static Table table;
    return table;
}

uintptr_t HandleValue(size_t index, uint16_t generation) {
    return (static_cast<uintptr_t>(generation) << 16) | (index << 2) | kTag;
}

Slot* SlotOf(HGDIOBJ handle) {
    const auto value = reinterpret_cast<uintptr_t>(handle);
    if ((value & 3) != kTag || value > 0xFFFFFFFFu) return nullptr;
    const size_t index = (value & 0xFFFF) >> 2;
    const auto generation = static_cast<uint16_t>(value >> 16);
    Table& table = TheTable();
    if (index >= table.slots.size()) return nullptr;
    Slot& slot = table.slots[index];
    if (!slot.object || slot.generation != generation) return nullptr;
    return &slot;
}

}  // namespace

HGDIOBJ InsertObject(std::unique_ptr<GdiObject> object) {
    if (!object) return nullptr;
    Table& table = TheTable();
    try {
        size_t index;
        if (!table.freeSlots.empty()) {
            index = table.freeSlots.back();
            table.freeSlots.pop_back();
        } else {
            if (table.slots.size() >= kMaxSlots) return nullptr;
            table.freeSlots.reserve(table.slots.size() + 1);  // so that erasing never allocates
            table.slots.emplace_back();
            index = table.slots.size() - 1;
        }
        Slot& slot = table.slots[index];
        // Generation 0 is never used, so no handle value is below 0x10000.
        slot.generation = static_cast<uint16_t>(slot.generation + 1);
        if (slot.generation == 0) slot.generation = 1;
        slot.object = std::move(object);
        return reinterpret_cast<HGDIOBJ>(HandleValue(index, slot.generation));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

GdiObject* FindObject(HGDIOBJ handle) {
    Slot* slot = SlotOf(handle);
    return slot ? slot->object.get() : nullptr;
}

void EraseObject(HGDIOBJ handle) {
    Slot* slot = SlotOf(handle);
    if (!slot) return;
    slot->object.reset();
    Table& table = TheTable();
    table.freeSlots.push_back(static_cast<uint16_t>(slot - table.slots.data()));
}

size_t CountLiveObjects(bool deviceContexts) {
    size_t count = 0;
    for (const Slot& slot : TheTable().slots) {
        if (!slot.object || slot.object->stock) continue;
        const bool isDC = slot.object->kind == ObjectKind::MemoryDC || slot.object->kind == ObjectKind::WindowDC;
        if (isDC == deviceContexts) ++count;
    }
    return count;
}

DeviceContext* FindDC(HDC dc) {
    GdiObject* object = FindObject(AsObject(dc));
    if (!object || (object->kind != ObjectKind::MemoryDC && object->kind != ObjectKind::WindowDC)) return nullptr;
    return static_cast<DeviceContext*>(object);
}

size_t LiveObjects() { return CountLiveObjects(false); }
size_t LiveDeviceContexts() { return CountLiveObjects(true); }

}  // namespace platform::gdi

size_t PlatformLiveGdiObjects(void) { return platform::gdi::LiveObjects(); }
size_t PlatformLiveDeviceContexts(void) { return platform::gdi::LiveDeviceContexts(); }
