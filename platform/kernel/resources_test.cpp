// The .res reader: lookups by ordinal and by name, and images that are cut short or lie about
// their lengths, which must register nothing and leave the resources registered before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/resources_internal.h"
#include "platform/kernel/resources_test_image.h"
#include "platform/platform.h"

namespace {

using namespace resources_test;
namespace res = platform::res;

void Register(const Bytes& b) { PlatformRegisterResources(b.data(), b.size()); }

Bytes Found(WORD type, LPCWSTR name, HINSTANCE module = res::MainModule()) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!res::FindResourceBytes(module, MAKEINTRESOURCEW(type), name, &data, &size)) return {0xEE};
    return Bytes(data, data + size);
}

const Bytes kSprite{1, 2, 3, 4, 5};
const Bytes kGroup{6, 7, 8};
const Bytes kStrings{9};

Bytes Baseline() {
    return Image({Record(res::kBitmap, u"KOPARUDIB", 0, 0x411, kSprite),
                  Record(res::kGroupIcon, u"", 100, 0x411, kGroup),
                  Record(res::kString, u"", 63, 0x409, kStrings)});
}

TEST(ResourceReader, FindsByOrdinalAndByNameInAnyLanguage) {
    Register(Baseline());
    EXPECT_EQ(Found(res::kGroupIcon, MAKEINTRESOURCEW(100)), kGroup);
    EXPECT_EQ(Found(res::kString, MAKEINTRESOURCEW(63)), kStrings);  // English, asked without a language
    EXPECT_EQ(Found(res::kBitmap, L"KOPARUDIB"), kSprite);
    EXPECT_EQ(Found(res::kBitmap, L"koparuDib"), kSprite);
    EXPECT_EQ(Found(res::kGroupIcon, L"#100"), kGroup);
    EXPECT_EQ(Found(res::kGroupIcon, L"#1000"), Bytes{0xEE});
    EXPECT_EQ(Found(res::kBitmap, MAKEINTRESOURCEW(100)), Bytes{0xEE});  // the right name, the wrong type
    EXPECT_EQ(Found(res::kBitmap, L"KOPARUMSK"), Bytes{0xEE});
    EXPECT_EQ(Found(res::kGroupIcon, MAKEINTRESOURCEW(100), nullptr), kGroup);  // null is the program
    EXPECT_EQ(Found(res::kGroupIcon, MAKEINTRESOURCEW(100), reinterpret_cast<HINSTANCE>(0x1000)), Bytes{0xEE});

    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(res::FindResourceBytesA(nullptr, MAKEINTRESOURCEW(res::kBitmap), "KoparuDIB", &data, &size));
    EXPECT_EQ(Bytes(data, data + size), kSprite);
    EXPECT_FALSE(res::FindResourceBytesA(nullptr, MAKEINTRESOURCEW(res::kBitmap), nullptr, &data, &size));
    EXPECT_NE(FindResourceW(nullptr, L"KOPARUDIB", MAKEINTRESOURCEW(res::kBitmap)), nullptr);
    EXPECT_EQ(FindResourceW(nullptr, L"KOPARUMSK", MAKEINTRESOURCEW(res::kBitmap)), nullptr);
}

TEST(ResourceReader, TheRegisteredBytesAreItsOwn) {
    Bytes image = Baseline();
    Register(image);
    std::fill(image.begin(), image.end(), 0xCC);  // the caller's buffer may go away
    EXPECT_EQ(Found(res::kBitmap, L"KOPARUDIB"), kSprite);
}

// Every cut of a valid image: one that ends after a record's data (its padding may be cut off)
// is a smaller valid image; anywhere else it is malformed, and the resources registered before
// stay.
TEST(ResourceReader, AnImageCutAnywhereRegistersWholeRecordsOrNothing) {
    const Bytes other = Image({Record(res::kIcon, u"", 1, 0x411, {42})});
    const std::vector<Bytes> records{Record(0, u"", 0, 0, {}), Record(res::kBitmap, u"KOPARUDIB", 0, 0x411, kSprite),
                                     Record(res::kGroupIcon, u"", 100, 0x411, kGroup),
                                     Record(res::kString, u"", 63, 0x409, {9, 8, 7})};
    Bytes image;
    std::vector<std::pair<size_t, size_t>> complete;  // cut lengths that hold whole records
    const size_t dataSizes[] = {0, kSprite.size(), kGroup.size(), 3};
    for (size_t i = 0; i < records.size(); ++i) {
        size_t start = image.size();
        image.insert(image.end(), records[i].begin(), records[i].end());
        size_t header = records[i][4] | records[i][5] << 8;
        complete.emplace_back(start + header + dataSizes[i], image.size());
    }
    for (size_t cut = 1; cut <= image.size(); ++cut) {
        Register(other);
        PlatformRegisterResources(image.data(), cut);
        bool valid = false;
        for (auto [from, to] : complete) valid = valid || (cut >= from && cut <= to);
        EXPECT_EQ(Found(res::kIcon, MAKEINTRESOURCEW(1)), valid ? Bytes{0xEE} : Bytes{42}) << "cut at " << cut;
        if (valid && cut >= complete[1].first) {
            EXPECT_EQ(Found(res::kBitmap, L"KOPARUDIB"), kSprite) << cut;
        }
    }
}

TEST(ResourceReader, LyingLengthsRegisterNothing) {
    const Bytes good = Image({Record(res::kBitmap, u"KOPARUDIB", 0, 0x411, kSprite)});
    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;
        int width;  // bytes written
    };
    const size_t rec = 32;  // the second record starts here
    const Damage damages[] = {
        {"data size beyond the end", rec, 9, 4},
        {"huge data size", rec, 0xFFFFFFFF, 4},
        {"header size beyond the end", rec + 4, 0x1000, 4},
        {"huge header size", rec + 4, 0xFFFFFFF0, 4},
        {"header too small for its fields", rec + 4, 24, 4},
        {"header size not a DWORD multiple", rec + 4, 54, 4},
        {"name runs past the header", rec + 4, 32, 4},
        {"first record's header size zero", 4, 0, 4},
    };
    for (const Damage& d : damages) {
        Register(Image({Record(res::kIcon, u"", 1, 0x411, {42})}));
        Bytes bad = good;
        for (int i = 0; i < d.width; ++i) bad[d.at + i] = static_cast<uint8_t>(d.value >> (8 * i));
        Register(bad);
        EXPECT_EQ(Found(res::kIcon, MAKEINTRESOURCEW(1)), Bytes{42}) << d.what;
        EXPECT_EQ(Found(res::kBitmap, L"KOPARUDIB"), Bytes{0xEE}) << d.what;
    }
    // A name whose terminator is missing: its units run into the fixed fields and past them.
    Bytes unterminated;
    Put32(unterminated, 0);
    Put32(unterminated, 32);
    Put16(unterminated, 0xFFFF);
    Put16(unterminated, res::kBitmap);
    for (int i = 0; i < 10; ++i) Put16(unterminated, u'A');
    Register(Image({Record(res::kIcon, u"", 1, 0x411, {42})}));
    Bytes bad = Image({});
    bad.insert(bad.end(), unterminated.begin(), unterminated.end());
    Register(bad);
    EXPECT_EQ(Found(res::kIcon, MAKEINTRESOURCEW(1)), Bytes{42});
    PlatformRegisterResources(nullptr, 16);
    EXPECT_EQ(Found(res::kIcon, MAKEINTRESOURCEW(1)), Bytes{42});
}

}  // namespace
