// LoadBitmapA: bitmap resources by name and by number, into bitmaps of the display's format with
// the pictures' colours.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32.h"

namespace {

BITMAP Describe(HBITMAP bitmap) {
    BITMAP info{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    return info;
}

// The pixels of a bitmap, top row first, as GetPixel reads them.
std::vector<COLORREF> Read(HBITMAP bitmap, int width, int height) {
    std::vector<COLORREF> out;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ original = SelectObject(dc, bitmap);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y));
    }
    SelectObject(dc, original);
    DeleteDC(dc);
    return out;
}

TEST(LoadBitmapA, ByNameAndByNumber) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const std::vector<COLORREF> expected = {
        RGB(128, 0, 0),     RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),     RGB(128, 0, 128),
        RGB(255, 0, 0),     RGB(0, 255, 0),   RGB(255, 255, 0), RGB(0, 0, 255),     RGB(255, 0, 255),
        RGB(0, 0, 0),       RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 255, 255)};
    const LPCSTR names[] = {"TESTDIB", "testdib", MAKEINTRESOURCEA(7)};
    for (LPCSTR name : names) {
        SCOPED_TRACE(IS_INTRESOURCE(name) ? "by number" : name);
        HBITMAP bitmap = LoadBitmapA(instance, name);
        ASSERT_NE(bitmap, nullptr);
        const BITMAP info = Describe(bitmap);
        EXPECT_EQ(info.bmWidth, 5);
        EXPECT_EQ(info.bmHeight, 3);
        EXPECT_EQ(info.bmBitsPixel, 32) << "a bitmap for the display";
        EXPECT_EQ(Read(bitmap, 5, 3), expected);
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

TEST(LoadBitmapA, TrueColour) {
    HBITMAP bitmap = LoadBitmapA(GetModuleHandleW(nullptr), "TRUECOLOUR");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(Describe(bitmap).bmHeight, 2);
    EXPECT_EQ(Read(bitmap, 3, 2), (std::vector<COLORREF>{RGB(0x12, 0x34, 0x56), RGB(255, 0, 0), RGB(0, 255, 0),
                                                          RGB(0, 0, 255), RGB(0xAB, 0xCD, 0xEF), RGB(1, 2, 3)}));
    EXPECT_TRUE(DeleteObject(bitmap));
}

// A top-down bitmap resource loads at its size. (Its pixels are checked by the DIB conversion's
// own tests: Wine makes a black bitmap of it.)
TEST(LoadBitmapA, TopDownLoadsAtItsSize) {
    HBITMAP bitmap = LoadBitmapA(GetModuleHandleW(nullptr), "TOPDOWN");
    ASSERT_NE(bitmap, nullptr);
    const BITMAP info = Describe(bitmap);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(LoadBitmapA, MissingBitmapsGiveNull) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    EXPECT_EQ(LoadBitmapA(instance, "NOSUCHBITMAP"), nullptr);
    EXPECT_EQ(LoadBitmapA(instance, MAKEINTRESOURCEA(8)), nullptr);
}

}  // namespace
