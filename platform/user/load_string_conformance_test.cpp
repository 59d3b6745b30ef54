// LoadStringW and LoadStringA: where a string is found, how it is cut to the buffer and what is
// left in the buffer when it is not found.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32.h"

namespace {

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

bool AnsiIsCp932() {
#ifdef _WIN32
    return GetACP() == 932;
#else
    return true;
#endif
}

std::u16string Wide(const WCHAR* s, int n) { return std::u16string(reinterpret_cast<const char16_t*>(s), n); }

TEST(LoadStringW, FindsStringsAcrossBlocks) {
    struct Case {
        UINT id;
        const char16_t* text;
    };
    for (const Case& c : {Case{5, u"aパスb"}, Case{6, u"x\ny"}, Case{15, u"last of block 1"},
                          Case{16, u"first of block 2"}, Case{4095, u"top"}}) {
        WCHAR buffer[64];
        int n = LoadStringW(Instance(), c.id, buffer, 64);
        EXPECT_EQ(n, static_cast<int>(std::char_traits<char16_t>::length(c.text))) << c.id;
        EXPECT_EQ(Wide(buffer, n), c.text) << c.id;
        EXPECT_EQ(buffer[n], 0) << c.id;
    }
}

TEST(LoadStringW, CutsToTheBufferAndLeavesItAloneWhenMissing) {
    WCHAR buffer[8];
    std::memset(buffer, 0x5A, sizeof buffer);
    EXPECT_EQ(LoadStringW(Instance(), 5, buffer, 3), 2);
    EXPECT_EQ(Wide(buffer, 3), std::u16string(u"aパ\0", 3));

    std::memset(buffer, 0x5A, sizeof buffer);
    EXPECT_EQ(LoadStringW(Instance(), 99, buffer, 8), 0);    // missing: untouched
    EXPECT_EQ(buffer[0], 0x5A5A);
    EXPECT_EQ(LoadStringW(Instance(), 5, buffer, 1), 0);     // room for nothing: untouched
    EXPECT_EQ(buffer[0], 0x5A5A);
    EXPECT_EQ(LoadStringW(Instance(), 8, buffer, 8), 0);     // empty: terminated
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(LoadStringW(Instance(), 5, nullptr, 8), 0);
    EXPECT_EQ(LoadStringW(reinterpret_cast<HINSTANCE>(0x12340000), 5, buffer, 8), 0);
    EXPECT_EQ(LoadStringW(nullptr, 5, buffer, 8), 4);        // the program's own module
}

TEST(LoadStringW, CapacityZeroGivesAPointerIntoTheResource) {
    const WCHAR* text = nullptr;
    ASSERT_EQ(LoadStringW(Instance(), 5, reinterpret_cast<LPWSTR>(&text), 0), 4);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Wide(text, 4), u"aパスb");
    // The string after it in the block follows at once: the pointer is not to a terminated copy.
    EXPECT_EQ(text[4], 3);  // the length of string 6
}

TEST(LoadStringA, CutsWithoutSplittingADoubleByteCharacter) {
    if (!AnsiIsCp932()) GTEST_SKIP() << "the ANSI code page is not 932";
    // "aパスb" is 61 | 83 70 | 83 58 | 62 in CP932.
    struct Case {
        int capacity;
        int length;
        const char* bytes;
    };
    const Case cases[] = {
        {1, 0, ""}, {2, 1, "a"}, {3, 1, "a"}, {4, 3, "a\x83\x70"}, {5, 3, "a\x83\x70"},
        {6, 5, "a\x83\x70\x83\x58"}, {7, 6, "a\x83\x70\x83\x58\x62"}, {8, 6, "a\x83\x70\x83\x58\x62"},
    };
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, 'Z', sizeof buffer);
        EXPECT_EQ(LoadStringA(Instance(), 5, buffer, c.capacity), c.length) << c.capacity;
        EXPECT_EQ(std::string(buffer, c.length + 1), std::string(c.bytes, c.length + 1)) << c.capacity;
        EXPECT_EQ(buffer[c.length + 1], 'Z') << c.capacity;
    }
}

TEST(LoadStringA, MissingEmptyAndZeroCapacity) {
    char buffer[16];
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(LoadStringA(Instance(), 5, buffer, 0), -1);  // no read-only form: nothing written
    EXPECT_EQ(buffer[0], 'Z');
    EXPECT_EQ(LoadStringA(Instance(), 99, buffer, 16), 0);  // missing: terminated
    EXPECT_EQ(buffer[0], 0);
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(LoadStringA(Instance(), 8, buffer, 16), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(LoadStringA(Instance(), 6, buffer, 16), 3);
    EXPECT_STREQ(buffer, "x\ny");
    EXPECT_EQ(LoadStringA(reinterpret_cast<HINSTANCE>(0x12340000), 6, buffer, 16), 0);
}

}  // namespace
