// A device-dependent bitmap from a packed DIB, as the resource loader finds it: a header, a colour
// table and the pixel rows. Every size and offset is checked against the buffer, so malformed
// input gives null, never a read outside it.
#include <array>
#include <cstring>

#include "platform/gdi/gdi_objects.h"

namespace platform::gdi {
namespace {

constexpr uint32_t kCoreHeaderSize = 12;  // BITMAPCOREHEADER: 16-bit sizes, 3-byte colours
constexpr uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER and its later extensions

// Fields are assembled byte by byte, low byte first, so the DIB may start at any address and the
// host's byte order does not matter.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

struct DibLayout {
    // 64-bit fields keep the size arithmetic in ParseHeader from wrapping: even the largest width
    // at 32 bits times a height of 2^31 stays below 2^64.
    int64_t width = 0, height = 0;
    bool topDown = false;
    int bitCount = 0;
    uint64_t colorsOffset = 0, colorCount = 0, colorEntrySize = 4;
    uint64_t bitsOffset = 0, stride = 0;
};

// True means that the header, the colour table and all the rows lie within size bytes, and the
// caller indexes the buffer on that promise alone. On false, out may be partly filled and must not
// be used.
bool ParseHeader(const uint8_t* dib, size_t size, DibLayout& out) {
    if (size < 4) return false;
    const uint32_t headerSize = Read32(dib);
    uint32_t colorsUsed = 0;
    if (headerSize == kCoreHeaderSize) {
        if (size < kCoreHeaderSize) return false;
        out.width = Read16(dib + 4);
        out.height = Read16(dib + 6);
        if (Read16(dib + 8) != 1) return false;
        out.bitCount = Read16(dib + 10);
        out.colorEntrySize = 3;
    } else if (headerSize >= kInfoHeaderSize) {
        if (size < headerSize) return false;
        out.width = static_cast<int32_t>(Read32(dib + 4));
        out.height = static_cast<int32_t>(Read32(dib + 8));
        if (Read16(dib + 12) != 1) return false;
        out.bitCount = Read16(dib + 14);
        if (Read32(dib + 16) != BI_RGB) return false;
        colorsUsed = Read32(dib + 32);
    } else {
        return false;
    }
    // The height was widened before this negation, so -2^31 becomes 2^31 without overflow.
    if (out.height < 0) {
        out.topDown = true;
        out.height = -out.height;
    }
    if (out.width <= 0 || out.height <= 0) return false;
    switch (out.bitCount) {
        case 1:
        case 4:
        case 8: {
            const uint32_t full = 1u << out.bitCount;
            if (colorsUsed > full) return false;
            // A count of zero stands for the full table, such as 256 entries at 8 bits. The count
            // decides where the pixel rows begin, so it matters even if no pixel uses the last
            // entries.
            out.colorCount = colorsUsed ? colorsUsed : full;
            break;
        }
        case 24:
        case 32:
            out.colorCount = colorsUsed;  // an optional palette hint, skipped
            break;
        default:
            return false;
    }
    out.colorsOffset = headerSize;
    out.bitsOffset = out.colorsOffset + out.colorCount * out.colorEntrySize;
    // Rows are padded to whole 32-bit units: 11 pixels at 24 bits are 264 bits, and (264 + 31) /
    // 32 * 4 gives 36 bytes.
    out.stride = (static_cast<uint64_t>(out.width) * static_cast<uint64_t>(out.bitCount) + 31) / 32 * 4;
    const uint64_t bitsSize = out.stride * static_cast<uint64_t>(out.height);
    // The offset is compared first because the unsigned subtraction would wrap if it were beyond
    // size.
    return out.bitsOffset <= size && bitsSize <= size - out.bitsOffset;
}

// The source pixel at column x of a row.
uint32_t Pixel(const uint8_t* row, int64_t x, const DibLayout& layout, const std::array<uint32_t, 256>& palette) {
    switch (layout.bitCount) {
        case 1:
            // The leftmost pixel is in the highest bit, so x = 0 shifts by 7 and x = 7 by 0. At 4
            // bits, likewise, even columns take the high half of the byte.
            return palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
        case 4:
            return palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
        case 8:
            return palette[row[x]];
        case 24: {
            const uint8_t* p = row + x * 3;
            return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
        }
        default:
            return Read32(row + x * 4) & 0xFFFFFFu;
    }
}

}  // namespace

HBITMAP CreateBitmapFromPackedDib(const uint8_t* dib, size_t size) {
    DibLayout layout;
    if (!dib || !ParseHeader(dib, size, layout)) return nullptr;
    // Surfaces are measured in int, so a height of 2^31 has to stop here, before the casts below.
    if (layout.width > INT32_MAX || layout.height > INT32_MAX) return nullptr;
    // Indexes past the end of a short colour table draw black.
    std::array<uint32_t, 256> palette{};
    // The table is read only for indexed depths. At 24 and 32 bits the palette stays unused,
    // whatever count the header gave.
    for (uint64_t i = 0; i < layout.colorCount && i < palette.size() && layout.bitCount <= 8; ++i) {
        const uint8_t* entry = dib + layout.colorsOffset + i * layout.colorEntrySize;
        palette[i] = (static_cast<uint32_t>(entry[2]) << 16) | (static_cast<uint32_t>(entry[1]) << 8) | entry[0];
    }
    HBITMAP handle = NewBitmap(static_cast<int>(layout.width), static_cast<int>(layout.height), 32);
    if (!handle) return nullptr;
    Surface& surface = *FindBitmap(handle)->surface;
    for (int64_t y = 0; y < layout.height; ++y) {
        const uint8_t* row = dib + layout.bitsOffset + layout.stride * static_cast<uint64_t>(y);
        // Surface rows run top-down, so the first stored row of a bottom-up DIB goes to row height
        // - 1.
        uint32_t* out = surface.Row(static_cast<int>(layout.topDown ? y : layout.height - 1 - y));
        for (int64_t x = 0; x < layout.width; ++x) out[x] = Pixel(row, x, layout, palette);
    }
    // The caller owns the bitmap and releases it with DeleteObject.
    return handle;
}

}  // namespace platform::gdi
