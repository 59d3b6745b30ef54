// LoadIconW and DrawIcon on icons made in the test: which entry of a group is chosen, how the
// mask and the image combine with what is on the DC, and groups or images that are malformed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/kernel/resources_internal.h"
#include "platform/kernel/resources_test_image.h"
#include "platform/platform.h"
#include "platform/win32.h"

namespace {

using namespace resources_test;
namespace res = platform::res;

// Builds icon groups and icon images byte by byte, registers them as the program's resources, and
// checks what LoadIconW makes of them. Group and SolidImage give the raw bytes, which each test
// wraps into records and passes to PlatformRegisterResources before loading. Canvas supplies a
// small bitmap to draw on, so results are read back pixel by pixel. LoadIconW keeps loaded icons
// for the life of the process, so tests must not share group names.
struct Entry {
    uint8_t size;
    uint16_t bits;
    uint16_t id;
};

// Writes a 6-byte header and 14 bytes an entry, the sizes the loader checks against. The loader
// takes the size from bytes 0 and 1 of an entry, the depth from 6 and the image id from 12. A type
// other than 1 makes a group it must refuse.
Bytes Group(const std::vector<Entry>& entries, uint16_t type = 1) {
    Bytes b;
    Put16(b, 0);
    Put16(b, type);
    Put16(b, static_cast<uint16_t>(entries.size()));
    for (const Entry& e : entries) {
        b.push_back(e.size);
        b.push_back(e.size);
        b.push_back(e.bits == 4 ? 16 : 0);
        b.push_back(0);
        Put16(b, 1);
        Put16(b, e.bits);
        Put32(b, 0);
        Put16(b, e.id);
    }
    return b;
}

// A 24-bit icon image of one colour; `transparentColumns` columns on the left are masked out.
Bytes SolidImage(int size, uint32_t rgb, int transparentColumns) {
    Bytes b;
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(size));
    // The header's height counts the colour image and the mask together, so a 32-pixel icon says
    // 64.
    Put32(b, static_cast<uint32_t>(size * 2));
    Put16(b, 1);
    Put16(b, 24);
    // These 24 zero bytes complete the 40-byte header; among them are the compression and the
    // number of colours used.
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    // Rows are padded to 4 bytes: 16 pixels of 24 bits are 384 bits, or 48 bytes. All rows are
    // alike, so their bottom-up order does not show.
    size_t stride = (static_cast<size_t>(size) * 24 + 31) / 32 * 4;
    for (int y = 0; y < size; ++y) {
        Bytes row(stride, 0);
        for (int x = 0; x < size; ++x) {
            row[x * 3] = rgb & 0xFF;
            row[x * 3 + 1] = (rgb >> 8) & 0xFF;
            row[x * 3 + 2] = (rgb >> 16) & 0xFF;
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    size_t maskStride = (static_cast<size_t>(size) + 31) / 32 * 4;
    for (int y = 0; y < size; ++y) {
        Bytes row(maskStride, 0);
        // The leftmost pixel is the highest bit, so 8 transparent columns make the first byte
        // 0xFF. The colour under the mask is left in place, which is what inverts the background.
        for (int x = 0; x < transparentColumns; ++x) row[x / 8] |= 0x80 >> (x % 8);
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

HINSTANCE Module() { return res::MainModule(); }

class Canvas {
public:
    Canvas() : dc_(CreateCompatibleDC(nullptr)), bitmap_(CreateBitmap(40, 40, 1, 32, nullptr)) {
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        // The bitmap must be out of the DC before it is deleted, as GDI does not delete a selected
        // bitmap.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    void Fill(COLORREF c) {
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) SetPixel(dc_, x, y, c);
        }
    }
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// Group 2 is a tie: 48 and 16 are both 16 off in width and in height, distance 32 each, with equal
// depth, so the entry listed first stays. Group 3 is decided by the depth the group states, not by
// that of the image.
TEST(Icons, TheGroupsEntryNearestToThirtyTwoPixelsIsChosen) {
    Bytes image = Image({
        Record(res::kGroupIcon, u"", 1, 0x411, Group({{16, 24, 11}, {32, 24, 12}, {48, 24, 13}})),
        Record(res::kGroupIcon, u"", 2, 0x411, Group({{48, 24, 13}, {16, 24, 11}})),
        Record(res::kGroupIcon, u"", 3, 0x411, Group({{32, 4, 12}, {32, 24, 14}})),  // deeper wins
        Record(res::kIcon, u"", 11, 0x411, SolidImage(16, 0x0000FF, 0)),
        Record(res::kIcon, u"", 12, 0x411, SolidImage(32, 0x00FF00, 0)),
        Record(res::kIcon, u"", 13, 0x411, SolidImage(48, 0xFF0000, 0)),
        Record(res::kIcon, u"", 14, 0x411, SolidImage(32, 0x808080, 0)),
    });
    PlatformRegisterResources(image.data(), image.size());
    struct Case {
        WORD group;
        COLORREF colour;
    };
    Canvas canvas;
    for (const Case& c : {Case{1, RGB(0, 255, 0)}, Case{2, RGB(255, 0, 0)}, Case{3, RGB(128, 128, 128)}}) {
        HICON icon = LoadIconW(Module(), MAKEINTRESOURCEW(c.group));
        ASSERT_NE(icon, nullptr) << c.group;
        canvas.Fill(RGB(1, 2, 3));
        ASSERT_TRUE(DrawIcon(canvas.dc(), 4, 4, icon));
        // Whatever its size, the icon covers 32 x 32 pixels.
        EXPECT_EQ(GetPixel(canvas.dc(), 4, 4), c.colour) << c.group;
        EXPECT_EQ(GetPixel(canvas.dc(), 35, 35), c.colour) << c.group;
        EXPECT_EQ(GetPixel(canvas.dc(), 36, 36), RGB(1, 2, 3)) << c.group;
        EXPECT_EQ(GetPixel(canvas.dc(), 3, 3), RGB(1, 2, 3)) << c.group;
    }
}

TEST(Icons, MaskKeepsTheBackgroundAndColourUnderItInvertsIt) {
    Bytes image = Image({
        Record(res::kGroupIcon, u"MIXED", 0, 0x411, Group({{32, 24, 1}})),
        Record(res::kIcon, u"", 1, 0x411, SolidImage(32, 0xFFFFFF, 8)),
    });
    PlatformRegisterResources(image.data(), image.size());
    HICON icon = LoadIconW(Module(), L"mixed");
    ASSERT_NE(icon, nullptr);
    Canvas canvas;
    canvas.Fill(RGB(0x12, 0x34, 0x56));
    ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
    // Opaque: the image. Transparent with a white image: the screen inverted, as AND then XOR does.
    EXPECT_EQ(GetPixel(canvas.dc(), 8, 0), RGB(255, 255, 255));
    // Each channel is XORed with 0xFF: 0x12 becomes 0xED, 0x34 becomes 0xCB and 0x56 becomes 0xA9.
    EXPECT_EQ(GetPixel(canvas.dc(), 7, 0), RGB(0xED, 0xCB, 0xA9));
    // Partly off the bitmap: clipped, not refused.
    EXPECT_TRUE(DrawIcon(canvas.dc(), 30, -10, icon));
    // Screen column 39 is column 9 of the icon, just past the 8 masked ones, and row 0 is its row
    // 10.
    EXPECT_EQ(GetPixel(canvas.dc(), 39, 0), RGB(255, 255, 255));
}

TEST(Icons, MalformedGroupsAndImagesGiveNoIcon) {
    Bytes good = SolidImage(32, 0x00FF00, 0);
    // The whole image is 40 + 32 * 96 + 32 * 4 = 3240 bytes, so the missing byte is the last of
    // the mask.
    Bytes shortImage(good.begin(), good.end() - 1);
    Bytes badBits = good;
    badBits[14] = 3;
    Bytes compressed = good;
    compressed[16] = 1;
    Bytes hugeHeader = good;
    hugeHeader[1] = 0x10;  // header size 4136
    Bytes cutGroup = Group({{32, 24, 1}});
    // One entry needs 6 + 14 = 20 bytes; 19 are left.
    cutGroup.pop_back();
    struct Case {
        const char* what;
        Bytes group;
        Bytes image;
    };
    const Case cases[] = {
        {"image cut short", Group({{32, 24, 1}}), shortImage},
        {"3 bits per pixel", Group({{32, 24, 1}}), badBits},
        {"compressed", Group({{32, 24, 1}}), compressed},
        {"header beyond the image", Group({{32, 24, 1}}), hugeHeader},
        {"no entries", Group({}), good},
        {"entries beyond the group", cutGroup, good},
        {"a cursor group", Group({{32, 24, 1}}, 2), good},
        {"entry names a missing image", Group({{32, 24, 9}}), good},
    };
    // Ids 41 to 48 keep clear of groups 1 to 3, which another test may already have put in the
    // cache.
    WORD group = 40;
    for (const Case& c : cases) {
        ++group;  // a fresh id each time: loaded icons are cached by name
        Bytes image = Image({Record(res::kGroupIcon, u"", group, 0x411, c.group), Record(res::kIcon, u"", 1, 0x411, c.image)});
        PlatformRegisterResources(image.data(), image.size());
        EXPECT_EQ(LoadIconW(Module(), MAKEINTRESOURCEW(group)), nullptr) << c.what;
    }
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
    EXPECT_EQ(LoadIconW(Module(), nullptr), nullptr);
}

}  // namespace
