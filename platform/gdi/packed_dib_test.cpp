// Packed DIBs into bitmaps: every depth in both row orders, the old core header, short colour
// tables, and malformed input of every kind, which must give null without reading past the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/platform.h"
#include "platform/win32.h"

namespace {

using Bytes = std::vector<uint8_t>;
using platform::gdi::BitmapSurface;
using platform::gdi::CreateBitmapFromPackedDib;

// Both writers store the low byte first, as DIB fields are laid out, and overwrite bytes that must
// already exist: the buffer is never grown.
void Put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

// All sixteen colours differ, so a wrong index always shows as a wrong pixel. Entry 0 is black and
// entry 15 white, which the short-table test relies on.
constexpr uint32_t kPalette[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                                 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// What the picture should be: pixel (x, y), top row first.
uint32_t Expected(int bpp, int x, int y) {
    // Uneven steps in x and y make swapped axes or a flipped picture show up. At 4 bits, pixel (2,
    // 1) has index 6 + 5 = 11, which is 0xFFFF00.
    const int index = (x * 3 + y * 5) % (bpp == 1 ? 2 : 16);
    if (bpp <= 8) return kPalette[index];
    // Each channel follows its own formula, so exchanged red and blue bytes are noticed as well.
    return static_cast<uint32_t>((x * 23 & 0xFF) << 16 | (y * 30 & 0xFF) << 8 | ((x + y) * 17 & 0xFF));
}

// A packed DIB of the Expected picture. 1-bit DIBs carry 2 colours, 4- and 8-bit ones 16 (for 8
// bits a short table that biClrUsed names).
Bytes MakeDib(int width, int height, int bpp, bool topDown) {
    const int rows = height;
    const uint32_t colors = bpp == 1 ? 2 : bpp <= 8 ? 16 : 0;
    const size_t stride = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
    // The zero fill does part of the work: compression stays BI_RGB, the colour count stays 0
    // unless set below, and the row padding is clean for the ORs that pack pixels into shared
    // bytes.
    Bytes dib(40 + colors * 4 + stride * rows, 0);
    Put32(dib, 0, 40);
    Put32(dib, 4, static_cast<uint32_t>(width));
    Put32(dib, 8, static_cast<uint32_t>(topDown ? -height : height));
    Put16(dib, 12, 1);
    Put16(dib, 14, static_cast<uint32_t>(bpp));
    Put32(dib, 20, static_cast<uint32_t>(stride * rows));
    // Without this count the parser would assume 256 entries and look for the rows 240 * 4 = 960
    // bytes too far on.
    if (bpp == 8) Put32(dib, 32, 16);  // a short table, named by biClrUsed
    // Writing 0x00RRGGBB low byte first yields blue, green, red and a zero, which is the order of
    // a four-byte table entry.
    for (uint32_t i = 0; i < colors; ++i) Put32(dib, 40 + i * 4, kPalette[i]);
    uint8_t* bits = dib.data() + 40 + colors * 4;
    for (int y = 0; y < rows; ++y) {
        // y counts from the top of the picture, so in a bottom-up DIB the top row is stored last.
        uint8_t* row = bits + stride * (topDown ? y : rows - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = Expected(bpp, x, y);
            const int index = (x * 3 + y * 5) % (bpp == 1 ? 2 : 16);
            switch (bpp) {
                // Several pixels share a byte at 1 and 4 bits, hence the OR, with the leftmost
                // pixel in the highest bits.
                case 1: row[x / 8] |= static_cast<uint8_t>(index << (7 - x % 8)); break;
                case 4: row[x / 2] |= static_cast<uint8_t>(index << (x % 2 ? 0 : 4)); break;
                case 8: row[x] = static_cast<uint8_t>(index); break;
                case 24: row[x * 3] = v & 0xFF; row[x * 3 + 1] = (v >> 8) & 0xFF; row[x * 3 + 2] = (v >> 16) & 0xFF; break;
                case 32: std::memcpy(row + x * 4, &v, 4); row[x * 4 + 3] = 0xAB; break;  // the fourth byte is ignored
            }
        }
    }
    return dib;
}

class PackedDib : public testing::Test {
protected:
    // The count is compared with its value before the test, not with zero, since other objects may
    // be alive in the process. A bitmap leaked by a refused DIB would show up here too.
    void SetUp() override { baseline_ = PlatformLiveGdiObjects(); }
    void TearDown() override { EXPECT_EQ(PlatformLiveGdiObjects(), baseline_) << "every bitmap deleted"; }
    size_t baseline_ = 0;
};

TEST_F(PackedDib, EveryDepthInBothRowOrders) {
    for (int bpp : {1, 4, 8, 24, 32}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << bpp << " bits, " << (topDown ? "top-down" : "bottom-up"));
            constexpr int kW = 11, kH = 5;  // odd widths exercise the row padding
            // A width of 11 leaves padding at every depth but 32: at 8 bits a row holds 11 bytes
            // in a stride of 12, at 24 bits 33 in 36.
            const Bytes dib = MakeDib(kW, kH, bpp, topDown);
            HBITMAP bitmap = CreateBitmapFromPackedDib(dib.data(), dib.size());
            ASSERT_NE(bitmap, nullptr);
            auto surface = BitmapSurface(bitmap);
            ASSERT_NE(surface, nullptr);
            EXPECT_EQ(surface->width, kW);
            EXPECT_EQ(surface->height, kH);
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    // Pixels are compared top row first for both orders, so a row flip that is
                    // missing or done twice fails in one of them.
                    EXPECT_EQ(surface->pixels[y * kW + x], Expected(bpp, x, y)) << x << "," << y;
                }
            }
            BITMAP info{};
            ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
            EXPECT_EQ(info.bmBitsPixel, 32) << "a bitmap for the display, whatever the DIB's depth";
            EXPECT_TRUE(DeleteObject(bitmap));
        }
    }
}

TEST_F(PackedDib, CoreHeaderWithThreeByteColours) {
    // 3 x 2, 4 bits: BITMAPCOREHEADER, 16 RGBTRIPLEs, rows of 4 bytes, bottom-up.
    Bytes dib(12 + 16 * 3 + 2 * 4, 0);
    // The core header has 16-bit width and height at offsets 4 and 6, then planes and bit count at
    // 8 and 10. It has no colour count, so the table is always the full 16 entries here.
    Put32(dib, 0, 12);
    Put16(dib, 4, 3);
    Put16(dib, 6, 2);
    Put16(dib, 8, 1);
    Put16(dib, 10, 4);
    for (int i = 0; i < 16; ++i) {
        dib[12 + i * 3] = kPalette[i] & 0xFF;
        dib[12 + i * 3 + 1] = (kPalette[i] >> 8) & 0xFF;
        dib[12 + i * 3 + 2] = (kPalette[i] >> 16) & 0xFF;
    }
    // Three 4-bit pixels need 12 bits, padded to a stride of 4 bytes, so the second stored row
    // begins at bits + 4. The low half of each row's second byte is beyond the width and unused.
    const size_t bits = 12 + 48;
    dib[bits + 0] = 0x9C;  // bottom row: 9, 12, 15
    dib[bits + 1] = 0xF0;
    dib[bits + 4] = 0x12;  // top row: 1, 2, 3
    dib[bits + 5] = 0x30;
    HBITMAP bitmap = CreateBitmapFromPackedDib(dib.data(), dib.size());
    ASSERT_NE(bitmap, nullptr);
    const auto& pixels = BitmapSurface(bitmap)->pixels;
    const std::vector<uint32_t> p(pixels.begin(), pixels.end());
    // The surface is top-down, so the row stored second comes first.
    EXPECT_EQ(p, (std::vector<uint32_t>{kPalette[1], kPalette[2], kPalette[3], kPalette[9], kPalette[12], kPalette[15]}));
    DeleteObject(bitmap);
}

TEST_F(PackedDib, IndexesPastAShortTableAreBlack) {
    Bytes dib = MakeDib(4, 1, 8, false);  // 16 colours named
    // The only row begins after the header and 16 entries, at byte 104. The three indexes are the
    // last entry present, the first one missing and the largest a byte can hold.
    dib[40 + 16 * 4 + 0] = 15;
    dib[40 + 16 * 4 + 1] = 16;
    dib[40 + 16 * 4 + 2] = 255;
    HBITMAP bitmap = CreateBitmapFromPackedDib(dib.data(), dib.size());
    ASSERT_NE(bitmap, nullptr);
    const auto& p = BitmapSurface(bitmap)->pixels;
    EXPECT_EQ(p[0], 0xFFFFFFu);
    EXPECT_EQ(p[1], 0u);
    EXPECT_EQ(p[2], 0u);
    DeleteObject(bitmap);
}

TEST_F(PackedDib, MalformedInputGivesNull) {
    // This DIB is 40 + 16 * 4 + 3 * 4 = 116 bytes with nothing to spare, so asking for one more
    // row or dropping one byte is enough to make it invalid.
    const Bytes good = MakeDib(5, 3, 4, false);
    struct Case {
        const char* what;
        size_t at;     // byte offset to change, or SIZE_MAX for none
        int bytes;     // 2 or 4
        uint32_t value;
        size_t size;   // the size passed, 0 for the whole buffer
    };
    // Each case alters one field or the length of a valid DIB, so a null result can be put down to
    // that change. A height of 4, for example, needs 16 bytes of rows where only 12 remain.
    const Case cases[] = {
        {"header size 39", 0, 4, 39, 0},
        {"header size past the buffer", 0, 4, 100000, 0},
        {"header size 13", 0, 4, 13, 0},
        {"zero width", 4, 4, 0, 0},
        {"negative width", 4, 4, static_cast<uint32_t>(-5), 0},
        {"zero height", 8, 4, 0, 0},
        {"two planes", 12, 2, 2, 0},
        {"no bits per pixel", 14, 2, 0, 0},
        {"16 bits per pixel", 14, 2, 16, 0},
        {"2 bits per pixel", 14, 2, 2, 0},
        {"run-length encoded", 16, 4, 2, 0},
        {"bit fields", 16, 4, 3, 0},
        {"more colours than the depth has", 32, 4, 17, 0},
        {"a colour table past the buffer", 32, 4, 0xFFFFFFFF, 0},
        {"enormous picture", 4, 4, 0x7FFFFFFF, 0},
        {"rows past the buffer", 8, 4, 4, 0},
        {"most negative height", 8, 4, 0x80000000, 0},
        {"one byte short", SIZE_MAX, 0, 0, good.size() - 1},
        {"header only", SIZE_MAX, 0, 0, 40},
        {"three bytes", SIZE_MAX, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh copy, so changes do not add up.
        Bytes dib = good;
        if (c.at != SIZE_MAX) {
            if (c.bytes == 2) Put16(dib, c.at, c.value);
            else Put32(dib, c.at, c.value);
        }
        // Exactly as large as it claims, so that a read past it is caught by the sanitizers.
        Bytes exact(dib.begin(), dib.begin() + static_cast<long>(c.size ? c.size : dib.size()));
        EXPECT_EQ(CreateBitmapFromPackedDib(exact.data(), exact.size()), nullptr);
    }
    // The size is nonzero here, so it is the null pointer itself that must be refused.
    EXPECT_EQ(CreateBitmapFromPackedDib(nullptr, 100), nullptr);
    // The unchanged DIB is fine, and so is every truncation of it refused.
    HBITMAP bitmap = CreateBitmapFromPackedDib(good.data(), good.size());
    // This guards the cases above: if the base DIB were refused as well, their null results would
    // prove nothing.
    EXPECT_NE(bitmap, nullptr);
    DeleteObject(bitmap);
    // Cutting at every length puts the end inside the header, the colour table and each row in
    // turn, including the empty buffer and lengths too short to hold the header size.
    for (size_t size = 0; size < good.size(); ++size) {
        Bytes part(good.begin(), good.begin() + static_cast<long>(size));
        EXPECT_EQ(CreateBitmapFromPackedDib(part.data(), part.size()), nullptr) << size;
    }
}

}  // namespace
