// LoadBitmapA: a bitmap resource, by name or id, as a bitmap for the display.
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/resources_internal.h"

HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!name || !platform::res::FindResourceBytesA(instance, MAKEINTRESOURCEW(platform::res::kBitmap), name, &data,
                                                    &size)) {
        return nullptr;
    }
    return platform::gdi::CreateBitmapFromPackedDib(data, size);
}
