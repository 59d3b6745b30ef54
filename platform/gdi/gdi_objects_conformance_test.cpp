// GDI objects and device contexts as the platform treats them: stock objects, handle checks,
// selection, deletion, GetObject and the capabilities of the display.
#include <gtest/gtest.h>

#include "platform/gdi/gdi_test_support.h"
#include "platform/win32.h"

namespace {

using gdi_test::TestBitmap;

// The platform's LOGBRUSH, which GetObject fills for a brush.
struct BrushRecord {
    // The fields are compared by size as well as by value: GetObject must return exactly sizeof
    // this record, so the pointer-sized last field has to stay even though no test reads it.
    UINT style;
    COLORREF color;
    ULONG_PTR hatch;
};

// The screen DC serves only as the model and is released at once; the memory DC outlives it. The
// caller must free the result with DeleteDC.
HDC NewMemoryDC() {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    return dc;
}

// GetObjectA returns the number of bytes it wrote, so anything but the full size means failure.
// The check is not fatal: on a bad handle the test goes on with a zeroed record, and later
// comparisons are likely to fail too.
BITMAP BitmapInfo(HGDIOBJ bitmap) {
    BITMAP info{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    return info;
}

// DeleteObject on a stock object reports success yet does nothing: the type asked for afterwards
// is still the same. An index without a stock object, below or above the range, gives null.
TEST(StockObjects, AreStableTypedAndCannotBeDeleted) {
    struct Case {
        int index;
        DWORD type;
    };
    const Case cases[] = {{WHITE_BRUSH, OBJ_BRUSH},  {LTGRAY_BRUSH, OBJ_BRUSH}, {GRAY_BRUSH, OBJ_BRUSH},
                          {DKGRAY_BRUSH, OBJ_BRUSH}, {BLACK_BRUSH, OBJ_BRUSH},  {NULL_BRUSH, OBJ_BRUSH},
                          {SYSTEM_FONT, OBJ_FONT},   {DEFAULT_GUI_FONT, OBJ_FONT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        HGDIOBJ object = GetStockObject(c.index);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(GetStockObject(c.index), object);
        EXPECT_EQ(GetObjectType(object), c.type);
        EXPECT_TRUE(DeleteObject(object));
        EXPECT_EQ(GetObjectType(object), c.type);
    }
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(1000), nullptr);
}

TEST(StockObjects, BrushColoursAsGetObjectReportsThem) {
    struct Case {
        int index;
        COLORREF color;
        UINT style;
    };
    const Case cases[] = {{WHITE_BRUSH, RGB(255, 255, 255), 0}, {LTGRAY_BRUSH, RGB(192, 192, 192), 0},
                          {GRAY_BRUSH, RGB(128, 128, 128), 0},  {DKGRAY_BRUSH, RGB(64, 64, 64), 0},
                          {BLACK_BRUSH, RGB(0, 0, 0), 0},       {NULL_BRUSH, RGB(0, 0, 0), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Filled with 99 so that a field GetObjectA leaves unwritten cannot pass for a correct
        // zero, such as the style of a solid brush or the colour of the black one.
        BrushRecord record{99, 99, 99};
        // With no buffer, GetObjectA returns the size the record needs instead of failing.
        EXPECT_EQ(GetObjectA(GetStockObject(c.index), 0, nullptr), static_cast<int>(sizeof record));
        ASSERT_EQ(GetObjectA(GetStockObject(c.index), sizeof record, &record), static_cast<int>(sizeof record));
        EXPECT_EQ(record.style, c.style);
        // NULL_BRUSH has style 1, hollow, and paints nothing, so its colour is not compared.
        if (c.style == 0) {
            EXPECT_EQ(record.color, c.color);
        }
    }
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    BrushRecord record{};
    ASSERT_EQ(GetObjectA(brush, sizeof record, &record), static_cast<int>(sizeof record));
    EXPECT_EQ(record.color, RGB(1, 2, 3));
    EXPECT_TRUE(DeleteObject(brush));
}

// Failure has a different value from call to call: 0 for types, sizes and capabilities, null for
// selections and new objects, FALSE for deletions and blits, CLR_INVALID for GetPixel. The test
// goes through null handles, deleted ones and live ones of the wrong kind.
TEST(Handles, NullStaleAndWrongKindFail) {
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    ASSERT_TRUE(DeleteObject(brush));
    HDC dc = NewMemoryDC();
    ASSERT_NE(dc, nullptr);
    // A deleted object's handle is dead, even when new objects are made after it.
    HBRUSH later = CreateSolidBrush(RGB(1, 1, 1));
    // A system may hand the freed handle value out again; it would then name the new brush, and
    // the checks for a dead handle would not apply.
    if (later != brush) {
        EXPECT_EQ(GetObjectType(brush), 0u);
        EXPECT_FALSE(DeleteObject(brush));
        EXPECT_EQ(SelectObject(dc, brush), nullptr);
        EXPECT_EQ(GetObjectA(brush, 0, nullptr), 0);
    }
    DeleteObject(later);

    EXPECT_EQ(GetObjectType(nullptr), 0u);
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_BRUSH)), nullptr);
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 4, 4), nullptr);
    EXPECT_FALSE(PatBlt(nullptr, 0, 0, 1, 1, BLACKNESS));
    EXPECT_FALSE(DeleteDC(nullptr));

    // A brush is no DC, and a DC is no brush.
    HDC notADC = reinterpret_cast<HDC>(GetStockObject(BLACK_BRUSH));
    EXPECT_FALSE(DeleteDC(notADC));
    EXPECT_EQ(CreateCompatibleDC(notADC), nullptr);
    EXPECT_EQ(GetDeviceCaps(notADC, BITSPIXEL), 0);
    EXPECT_FALSE(PatBlt(notADC, 0, 0, 1, 1, BLACKNESS));
    EXPECT_EQ(GetPixel(notADC, 0, 0), CLR_INVALID);
    // A DC is itself an object behind a handle, but not one that can be selected, even into
    // itself.
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(dc)), nullptr);

    // A deleted DC is dead too.
    ASSERT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GetObjectType(dc), 0u);
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), nullptr);
    // BLACKNESS needs no source, so the null source is not what makes this fail; the deleted
    // destination is.
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
}

// Memory DCs made from the screen, from null and from another memory DC must start out alike:
// white brush, system font, BLACKONWHITE and the default bitmap. The screen DC is released before
// the checks, which shows that they do not depend on it.
TEST(DeviceContexts, TypesAndDefaults) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetObjectType(screen), static_cast<DWORD>(OBJ_DC));
    HDC fromScreen = CreateCompatibleDC(screen);
    HDC fromNull = CreateCompatibleDC(nullptr);
    HDC fromMemory = CreateCompatibleDC(fromNull);
    ReleaseDC(nullptr, screen);
    for (HDC dc : {fromScreen, fromNull, fromMemory}) {
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
        EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
        // A new memory DC holds a 1x1 monochrome bitmap, the same one in every DC.
        const BITMAP info = BitmapInfo(GetCurrentObject(dc, OBJ_BITMAP));
        EXPECT_EQ(info.bmWidth, 1);
        EXPECT_EQ(info.bmHeight, 1);
        EXPECT_EQ(info.bmBitsPixel, 1);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), GetCurrentObject(fromScreen, OBJ_BITMAP));
    }
    for (HDC dc : {fromScreen, fromNull, fromMemory}) EXPECT_TRUE(DeleteDC(dc));
}

// Each selection returns the handle it replaces, which is how callers restore a DC. The brush,
// font and bitmap slots are independent, so selecting a brush never returns a bitmap.
TEST(SelectObject, ReturnsWhatWasSelected) {
    HDC dc = NewMemoryDC();
    HDC screen = GetDC(nullptr);
    HBITMAP first = CreateCompatibleBitmap(screen, 4, 4);
    HBITMAP second = CreateCompatibleBitmap(screen, 4, 4);
    HGDIOBJ original = GetCurrentObject(dc, OBJ_BITMAP);
    EXPECT_EQ(SelectObject(dc, first), original);
    EXPECT_EQ(SelectObject(dc, first), first) << "selecting the selected bitmap again";
    EXPECT_EQ(SelectObject(dc, second), first);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), second);
    // With the original bitmap back, neither first nor second is selected any more, so the
    // deletions at the end can succeed outright. The stock brush does the same for the created
    // one.
    EXPECT_EQ(SelectObject(dc, original), second);

    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), brush);
    EXPECT_EQ(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(DEFAULT_GUI_FONT));

    // A bitmap cannot go into a window's DC.
    EXPECT_EQ(SelectObject(screen, first), nullptr);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_TRUE(DeleteObject(second));
    EXPECT_TRUE(DeleteDC(dc));
}

// A bitmap can be in one memory DC at a time. It starts in holder's DC, is refused by the other,
// moves there once holder's DC has taken the default bitmap, and is then refused by holder's DC in
// turn.
TEST(SelectObject, RefusesABitmapSelectedIntoAnotherDC) {
    TestBitmap holder(5, 5);
    ASSERT_TRUE(holder.valid());
    HDC other = NewMemoryDC();
    HGDIOBJ otherDefault = GetCurrentObject(other, OBJ_BITMAP);
    EXPECT_EQ(SelectObject(other, holder.bitmap()), nullptr);
    EXPECT_EQ(GetCurrentObject(other, OBJ_BITMAP), otherDefault) << "a failed selection changes nothing";

    // The default bitmap of new DCs may be in any number of them.
    HGDIOBJ taken = SelectObject(holder.dc(), otherDefault);
    EXPECT_EQ(taken, holder.bitmap());
    // Once let go, it can go elsewhere.
    EXPECT_EQ(SelectObject(other, holder.bitmap()), otherDefault);
    EXPECT_EQ(SelectObject(holder.dc(), holder.bitmap()), nullptr);
    // Moves the bitmap back into holder's DC, where it was at the start. The other DC must let go
    // of it first, or the selection on the next line would be refused.
    EXPECT_EQ(SelectObject(other, otherDefault), holder.bitmap());
    EXPECT_EQ(SelectObject(holder.dc(), holder.bitmap()), otherDefault);
    EXPECT_TRUE(DeleteDC(other));
}

// The result of either DeleteObject call is left unchecked, because systems differ on it. What is
// fixed is that drawing still works in between and that the handle is dead at the end.
TEST(DeleteObject, LeavesASelectedBitmapUsable) {
    HDC dc = NewMemoryDC();
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 3);
    ReleaseDC(nullptr, screen);
    HGDIOBJ original = SelectObject(dc, bitmap);
    // The documented answer is failure; Wine reports success but defers the deletion until the
    // bitmap is deselected. Either way the bitmap lives on while it is selected.
    DeleteObject(bitmap);
    EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(SetPixel(dc, 1, 1, RGB(255, 0, 0)), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(SelectObject(dc, original), bitmap);
    // Deselected, a DeleteObject (again) leaves nothing behind.
    DeleteObject(bitmap);
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_TRUE(DeleteDC(dc));
}

// Unlike for a bitmap, success is required here even while the brush is selected. The handle stays
// valid until the DC takes another brush, and only then does its type become 0.
TEST(DeleteObject, ASelectedBrushGoesWhenItsDCLetsGo) {
    HDC dc = NewMemoryDC();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    SelectObject(dc, brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GetObjectA, DescribesBitmaps) {
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateCompatibleBitmap(screen, 10, 7);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(GetObjectA(colour, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    BITMAP small{};
    // A buffer one byte short gets 0, not a truncated record.
    EXPECT_EQ(GetObjectA(colour, sizeof small - 1, &small), 0);
    // The buffer is 16 bytes longer than the record and filled with 0x55; the byte right after the
    // record must keep that value, and the result is the record's size rather than the buffer's.
    unsigned char large[sizeof(BITMAP) + 16];
    std::fill(std::begin(large), std::end(large), 0x55);
    EXPECT_EQ(GetObjectA(colour, sizeof large, large), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(large[sizeof(BITMAP)], 0x55) << "nothing written past the record";

    const BITMAP info = BitmapInfo(colour);
    EXPECT_EQ(info.bmType, 0);
    EXPECT_EQ(info.bmWidth, 10);
    EXPECT_EQ(info.bmHeight, 7);
    // Ten pixels of 4 bytes each make 40 bytes a row.
    EXPECT_EQ(info.bmWidthBytes, 40);
    EXPECT_EQ(info.bmPlanes, 1);
    EXPECT_EQ(info.bmBitsPixel, 32);
    // A bitmap made this way does not expose its pixels, so the pointer stays null.
    EXPECT_EQ(info.bmBits, nullptr);
    EXPECT_TRUE(DeleteObject(colour));

    HBITMAP mono = CreateBitmap(17, 3, 1, 1, nullptr);
    const BITMAP monoInfo = BitmapInfo(mono);
    EXPECT_EQ(monoInfo.bmWidth, 17);
    EXPECT_EQ(monoInfo.bmBitsPixel, 1);
    // 17 pixels at one bit each need 3 bytes, which rounds up to two 16-bit words, 4 bytes.
    EXPECT_EQ(monoInfo.bmWidthBytes, 4) << "rows of whole 16-bit words";
    EXPECT_TRUE(DeleteObject(mono));
}

// The depth comes from the bitmap the given DC holds, not from the display: the same memory DC
// yields 1 bit first and 32 bits after a colour bitmap is selected. Passing a fresh memory DC
// where a colour bitmap is wanted therefore gives a monochrome one.
TEST(CreateCompatibleBitmap, FormatFollowsTheDC) {
    HDC screen = GetDC(nullptr);
    HDC fresh = CreateCompatibleDC(screen);
    HBITMAP colour = CreateCompatibleBitmap(screen, 6, 2);
    EXPECT_EQ(BitmapInfo(colour).bmBitsPixel, 32);
    // A memory DC that still holds its monochrome default makes monochrome bitmaps...
    HBITMAP mono = CreateCompatibleBitmap(fresh, 6, 2);
    EXPECT_EQ(BitmapInfo(mono).bmBitsPixel, 1);
    // ...and one that holds a colour bitmap makes colour ones.
    HGDIOBJ original = SelectObject(fresh, colour);
    HBITMAP colourAgain = CreateCompatibleBitmap(fresh, 3, 3);
    EXPECT_EQ(BitmapInfo(colourAgain).bmBitsPixel, 32);
    // Frees the colour bitmap for deletion below; original, the DC's default bitmap, is also what
    // the empty sizes are compared with.
    SelectObject(fresh, original);

    // An empty size gives the shared 1x1 monochrome bitmap; a negative one counts as positive.
    HBITMAP empty = CreateCompatibleBitmap(screen, 0, 0);
    EXPECT_EQ(empty, original);
    EXPECT_EQ(CreateCompatibleBitmap(screen, 0, 5), original);
    // The shared bitmap acts like a stock object: deletion reports success and it lives on. That
    // is why it is left out of the deletions at the end.
    EXPECT_TRUE(DeleteObject(empty));
    EXPECT_EQ(GetObjectType(empty), static_cast<DWORD>(OBJ_BITMAP));
    HBITMAP negative = CreateCompatibleBitmap(screen, -3, 5);
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(BitmapInfo(negative).bmWidth, 3);
    EXPECT_EQ(BitmapInfo(negative).bmHeight, 5);
    // Far too large fails.
    EXPECT_EQ(CreateCompatibleBitmap(screen, 100000, 100000), nullptr);
    ReleaseDC(nullptr, screen);
    for (HBITMAP b : {colour, mono, colourAgain, negative}) EXPECT_TRUE(DeleteObject(b));
    EXPECT_TRUE(DeleteDC(fresh));
}

// Input pixels are 0x00RRGGBB, while GetPixel returns a COLORREF with red in the lowest byte, so
// 0x00123456 must read back as RGB(0x12, 0x34, 0x56).
TEST(CreateBitmap, TakesItsPixelsFromTheBits) {
    const uint32_t colourBits[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00123456, 0x00FFFFFF, 0};
    HBITMAP colour = CreateBitmap(3, 2, 1, 32, colourBits);
    // Rows of 16-bit words, the leftmost pixel in the high bit: 1010 0000 0000 0000 / 0110 ...
    const unsigned char monoBits[] = {0xA0, 0x00, 0x60, 0x00};
    // Four pixels use half a byte, yet each row takes two: 0xA0 gives 1 0 1 0 and the second row
    // starts at the third byte, where 0x60 gives 0 1 1 0. A set bit reads as white, a clear one as
    // black.
    HBITMAP mono = CreateBitmap(4, 2, 1, 1, monoBits);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(mono, nullptr);
    HDC dc = NewMemoryDC();
    HGDIOBJ original = SelectObject(dc, colour);
    const COLORREF colourExpected[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                       RGB(0x12, 0x34, 0x56), RGB(255, 255, 255), RGB(0, 0, 0)};
    // The index runs along the rows from the top: i = 3 is x = 0, y = 1, the fourth value in the
    // array.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GetPixel(dc, i % 3, i / 3), colourExpected[i]) << i;
    SelectObject(dc, mono);
    const int monoExpected[] = {1, 0, 1, 0, 0, 1, 1, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(GetPixel(dc, i % 4, i / 4), monoExpected[i] ? RGB(255, 255, 255) : RGB(0, 0, 0)) << i;
    }
    SelectObject(dc, original);

    // An empty size returns the shared 1x1 bitmap, here too the one the new DC held at first, so
    // there is nothing to delete for it.
    EXPECT_EQ(CreateBitmap(0, 0, 1, 32, nullptr), original);
    EXPECT_EQ(CreateBitmap(4, 4, 2, 32, nullptr), nullptr) << "more than one plane";
    HBITMAP negative = CreateBitmap(-3, 4, 1, 32, nullptr);
    EXPECT_EQ(BitmapInfo(negative).bmWidth, 3);
    for (HBITMAP b : {colour, mono, negative}) EXPECT_TRUE(DeleteObject(b));
    EXPECT_TRUE(DeleteDC(dc));
}

// The memory DC still holds its 1-bit default bitmap but reports 32 bits a pixel: the capabilities
// describe the display, not the selected bitmap.
TEST(GetDeviceCaps, ReportsTheDisplayForEveryDC) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    for (HDC dc : {screen, memory}) {
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
        EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
        EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
        EXPECT_GT(GetDeviceCaps(dc, VERTRES), 0);
        // The desktop size equals the plain resolution, so no display scaling shows through to
        // callers.
        EXPECT_EQ(GetDeviceCaps(dc, DESKTOPHORZRES), GetDeviceCaps(dc, HORZRES));
        EXPECT_EQ(GetDeviceCaps(dc, DESKTOPVERTRES), GetDeviceCaps(dc, VERTRES));
    }
    EXPECT_EQ(GetDeviceCaps(memory, HORZRES), GetDeviceCaps(screen, HORZRES));
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(DeleteDC(memory));
}

// Zero is the failure result and is not a mode itself. The two refused values, 0 and HALFTONE + 1,
// lie just outside the valid range on either side, and COLORONCOLOR must survive both attempts.
TEST(StretchBltMode, SetReturnsThePreviousModeAndRefusesUnknownOnes) {
    HDC dc = NewMemoryDC();
    EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(dc, 0), 0);
    EXPECT_EQ(SetStretchBltMode(dc, HALFTONE + 1), 0);
    EXPECT_EQ(GetStretchBltMode(dc), COLORONCOLOR);
    EXPECT_EQ(SetStretchBltMode(dc, WHITEONBLACK), COLORONCOLOR);
    EXPECT_EQ(GetStretchBltMode(dc), WHITEONBLACK);
    EXPECT_EQ(SetStretchBltMode(nullptr, BLACKONWHITE), 0);
    EXPECT_EQ(GetStretchBltMode(nullptr), 0);
    EXPECT_TRUE(DeleteDC(dc));
}

}  // namespace
