// Icons: LoadIconW picks the best 32 x 32 entry of an icon group and decodes its RT_ICON image
// (colour image and AND mask); DrawIcon puts it on a DC as the platform does, the mask ANDed and
// the image XORed onto what is there.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/resources_internal.h"
#include "platform/user/window_internal.h"

namespace {

constexpr int kIconSize = 32;  // what LoadIcon asks for, and SM_CXICON at interface scale 1

struct Icon {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> image;       // XRGB, rows top-down
    std::vector<uint8_t> transparent;  // the AND mask, one byte a pixel
};

// Icons by handle. LoadIconW's icons are shared: one handle per resource for the life of the
// process, which DestroyIcon leaves alone.
struct IconRegistry {
    std::map<uintptr_t, std::unique_ptr<Icon>> icons;
    std::map<std::tuple<HINSTANCE, bool, WORD, std::u16string>, HICON> shared;
    uintptr_t next = 0x00A10000;  // a range of its own, so no other kind of handle is taken for an icon
};

IconRegistry& Registry() {
    static IconRegistry registry;
    return registry;
}

const Icon* FindIcon(HICON handle) {
    auto& icons = Registry().icons;
    auto it = icons.find(reinterpret_cast<uintptr_t>(handle));
    return it == icons.end() ? nullptr : it->second.get();
}

uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// An RT_ICON image: BITMAPINFOHEADER (height counts image and mask), colour table, the colour
// image and the 1-bit AND mask, both bottom-up. Null when anything is out of bounds.
std::unique_ptr<Icon> DecodeIconImage(const uint8_t* data, size_t size) {
    if (size < 40) return nullptr;
    uint32_t headerSize = Read32(data);
    int32_t width = static_cast<int32_t>(Read32(data + 4));
    int32_t doubleHeight = static_cast<int32_t>(Read32(data + 8));
    uint16_t bits = Read16(data + 14);
    uint32_t compression = Read32(data + 16);
    uint32_t used = Read32(data + 32);
    if (headerSize < 40 || headerSize > size || compression != 0) return nullptr;
    if (width <= 0 || width > 256 || doubleHeight <= 0 || doubleHeight > 512 || doubleHeight % 2) return nullptr;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
    int height = doubleHeight / 2;
    size_t colours = bits <= 8 ? (used && used < (1u << bits) ? used : (1u << bits)) : 0;
    size_t imageStride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    size_t maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
    size_t imageAt = headerSize + colours * 4;
    size_t maskAt = imageAt + imageStride * static_cast<size_t>(height);
    if (maskAt + maskStride * static_cast<size_t>(height) > size) return nullptr;
    const uint8_t* table = data + headerSize;

    auto icon = std::make_unique<Icon>();
    icon->width = width;
    icon->height = height;
    icon->image.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    icon->transparent.resize(icon->image.size());
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = data + imageAt + imageStride * static_cast<size_t>(height - 1 - y);
        const uint8_t* maskRow = data + maskAt + maskStride * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            if (bits <= 8) {
                size_t bit = static_cast<size_t>(x) * bits;
                unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index < colours) {
                    const uint8_t* c = table + index * 4;
                    pixel = static_cast<uint32_t>(c[2]) << 16 | static_cast<uint32_t>(c[1]) << 8 | c[0];
                }
            } else {
                const uint8_t* c = row + static_cast<size_t>(x) * (bits / 8);
                pixel = static_cast<uint32_t>(c[2]) << 16 | static_cast<uint32_t>(c[1]) << 8 | c[0];
            }
            size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            icon->image[at] = pixel;
            icon->transparent[at] = (maskRow[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return icon;
}

// The id of the group's entry nearest to 32 x 32, the deepest colour among equals.
bool BestEntry(const uint8_t* group, size_t size, WORD& id) {
    if (size < 6 || Read16(group) != 0 || Read16(group + 2) != 1) return false;
    size_t count = Read16(group + 4);
    if (count == 0 || size < 6 + count * 14) return false;
    int bestDistance = 0, bestBits = -1;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = group + 6 + i * 14;
        int w = e[0] ? e[0] : 256;
        int h = e[1] ? e[1] : 256;
        int bitCount = Read16(e + 6);
        int distance = std::abs(w - kIconSize) + std::abs(h - kIconSize);
        if (bestBits < 0 || distance < bestDistance || (distance == bestDistance && bitCount > bestBits)) {
            bestDistance = distance;
            bestBits = bitCount;
            id = Read16(e + 12);
        }
    }
    return true;
}

}  // namespace

HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name) {
    // The system's own icons (a null instance) are not part of this platform.
    if (!instance || !name) return nullptr;
    auto key = std::make_tuple(instance, true, static_cast<WORD>(0), std::u16string());
    if (IS_INTRESOURCE(name)) {
        std::get<2>(key) = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    } else {
        std::u16string& text = std::get<3>(key);
        for (const char16_t* p = reinterpret_cast<const char16_t*>(name); *p; ++p) {
            text.push_back(platform::text::FoldCase(*p));
        }
        // "#100" names the same icon as MAKEINTRESOURCE(100), and gets the same handle.
        bool ordinal = text.size() > 1 && text[0] == u'#';
        unsigned value = 0;
        for (size_t i = 1; ordinal && i < text.size(); ++i) {
            ordinal = text[i] >= u'0' && text[i] <= u'9';
            value = (value * 10 + (text[i] - u'0')) & 0xFFFF;
        }
        if (ordinal) {
            std::get<2>(key) = static_cast<WORD>(value);
            text.clear();
        } else {
            std::get<1>(key) = false;
        }
    }
    IconRegistry& registry = Registry();
    if (auto it = registry.shared.find(key); it != registry.shared.end()) return it->second;

    const uint8_t* group = nullptr;
    size_t groupSize = 0;
    WORD imageId = 0;
    if (!platform::res::FindResourceBytes(instance, MAKEINTRESOURCEW(platform::res::kGroupIcon), name, &group,
                                          &groupSize) ||
        !BestEntry(group, groupSize, imageId)) {
        return nullptr;
    }
    const uint8_t* image = nullptr;
    size_t imageSize = 0;
    if (!platform::res::FindResourceBytes(instance, MAKEINTRESOURCEW(platform::res::kIcon), MAKEINTRESOURCEW(imageId),
                                          &image, &imageSize)) {
        return nullptr;
    }
    std::unique_ptr<Icon> icon = DecodeIconImage(image, imageSize);
    if (!icon) return nullptr;
    HICON handle = reinterpret_cast<HICON>(registry.next);
    registry.next += 4;
    registry.icons.emplace(reinterpret_cast<uintptr_t>(handle), std::move(icon));
    registry.shared.emplace(std::move(key), handle);
    return handle;
}

BOOL WINAPI DestroyIcon(HICON icon) {
    // Every icon here comes from LoadIconW and is shared: it stays valid, and the call succeeds.
    return FindIcon(icon) ? TRUE : FALSE;
}

int platform::user::SystemIconSize() { return kIconSize * platform::InterfaceScale(); }

BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON handle) {
    const Icon* icon = FindIcon(handle);
    platform::gdi::DrawTarget target;
    if (!icon || !platform::gdi::ResolveDrawTarget(dc, target)) return FALSE;
    if (!target.surface) return TRUE;  // a memory DC with nothing selected to draw on
    platform::gdi::Surface& surface = *target.surface;
    const int side = platform::user::SystemIconSize();
    RECT drawn{target.origin.x + x, target.origin.y + y, target.origin.x + x + side, target.origin.y + y + side};
    RECT visible{std::max(drawn.left, target.clip.left), std::max(drawn.top, target.clip.top),
                 std::min(drawn.right, target.clip.right), std::min(drawn.bottom, target.clip.bottom)};
    if (visible.left >= visible.right || visible.top >= visible.bottom) return TRUE;
    for (int sy = visible.top; sy < visible.bottom; ++sy) {
        // DrawIcon always draws at the system's icon size; other sizes are scaled to it.
        int iy = (sy - drawn.top) * icon->height / side;
        uint32_t* row = surface.Row(sy);
        for (int sx = visible.left; sx < visible.right; ++sx) {
            int ix = (sx - drawn.left) * icon->width / side;
            size_t at = static_cast<size_t>(iy) * static_cast<size_t>(icon->width) + static_cast<size_t>(ix);
            uint32_t keep = icon->transparent[at] ? 0x00FFFFFFu : 0u;
            row[sx] = ((row[sx] & keep) ^ icon->image[at]) & 0x00FFFFFFu;
        }
    }
    surface.MarkDirty(visible);
    return TRUE;
}
