// The shared resources read back from a program's compiled resources: the string texts through
// LoadStringW and LoadStringA, the bitmaps and icons byte for byte in their resource form, and
// as the platform loads them (LoadBitmapA, LoadIconW and DrawIcon) pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/win32.h"

#ifndef _WIN32
#include "platform/kernel/resources_internal.h"
#endif

namespace {

// A null name stands for the module of the running program, so the resources under test are those
// linked into this test program itself.
HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// On Windows the narrow texts go through the process's ANSI code page, so Japanese ones can be
// compared only where that is 932. In the other build the answer is fixed, and they are compared
// on every run.
bool AnsiIsCp932() {
#ifdef _WIN32
    return GetACP() == 932;
#else
    return true;
#endif
}

// A resource's bytes as the program carries them.
std::vector<uint8_t> RawResource(WORD type, LPCWSTR name) {
    const uint8_t* data = nullptr;
    size_t size = 0;
#ifdef _WIN32
    // FindResourceW takes the name before the type, the reverse of this function's own parameters.
    // A resource that is not found gives an empty vector in both builds, so callers check the size
    // before they read at fixed offsets.
    HRSRC found = FindResourceW(Instance(), name, MAKEINTRESOURCEW(type));
    if (!found) return {};
    HGLOBAL loaded = LoadResource(Instance(), found);
    data = static_cast<const uint8_t*>(LockResource(loaded));
    size = SizeofResource(Instance(), found);
    if (!data) return {};
#else
    if (!platform::res::FindResourceBytes(Instance(), MAKEINTRESOURCEW(type), name, &data, &size)) return {};
#endif
    return std::vector<uint8_t>(data, data + size);
}

// Reads a little-endian value: the bytes 28 00 00 00 (hex) give 40. Nothing here checks the range,
// so the caller must know that `at + 3` is inside. The top byte is widened to unsigned first,
// because a byte of 0x80 or more shifted by 24 would not fit the int it is promoted to.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// The palette as red, green, blue.
const COLORREF kPalette[16] = {
    RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),   RGB(128, 0, 128),
    RGB(0, 128, 128), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

// A 40-byte BITMAPINFOHEADER followed by the 16-entry colour table above.
void ExpectHeaderAndPalette(const std::vector<uint8_t>& b, LONG width, LONG height, DWORD imageSize) {
    // The header's 40 bytes and 16 colours of 4 bytes make 104. A failed ASSERT here leaves this
    // helper but not the test that called it, so callers check the full size themselves before
    // going on.
    ASSERT_GE(b.size(), 104u);
    EXPECT_EQ(U32(b, 0), 40u);
    EXPECT_EQ(static_cast<LONG>(U32(b, 4)), width);
    EXPECT_EQ(static_cast<LONG>(U32(b, 8)), height);
    EXPECT_EQ(U16(b, 12), 1);   // planes
    EXPECT_EQ(U16(b, 14), 4);   // bits per pixel
    EXPECT_EQ(U32(b, 16), 0u);  // BI_RGB
    EXPECT_EQ(U32(b, 20), imageSize);
    for (size_t at : {24u, 28u, 32u, 36u}) EXPECT_EQ(U32(b, at), 0u) << "field at " << at;  // resolution, colours
    for (int i = 0; i < 16; ++i) {
        const uint8_t* q = b.data() + 40 + i * 4;
        // A colour table entry is stored as blue, green, red and a reserved byte, while RGB takes
        // red first, so the bytes are read in reverse.
        EXPECT_EQ(RGB(q[2], q[1], q[0]), kPalette[i]) << "colour " << i;
        EXPECT_EQ(q[3], 0) << "colour " << i;
    }
}

// Pixel indices, top row first, of a bottom-up 4-bit image starting at `at`.
std::vector<std::vector<int>> Indices4(const std::vector<uint8_t>& b, size_t at, int width, int height) {
    // Rows are padded to whole 32-bit units. A width of 82 is 328 bits, which rounds up to 11
    // units or 44 bytes; a width of 32 is 128 bits, exactly 16 bytes.
    size_t stride = (static_cast<size_t>(width) * 4 + 31) / 32 * 4;
    std::vector<std::vector<int>> rows(height, std::vector<int>(width));
    for (int y = 0; y < height; ++y) {
        // The last row of the picture is stored first, so y = 0 reads the row at the end of the
        // data. For the 103-row bitmaps that is 102 strides past `at`.
        const uint8_t* row = b.data() + at + stride * static_cast<size_t>(height - 1 - y);
        // Two pixels share a byte, and the left one is in the high four bits: x = 4 takes the high
        // half of byte 2, x = 5 its low half.
        for (int x = 0; x < width; ++x) rows[y][x] = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    }
    return rows;
}

// ---- strings ----

struct StringCase {
    UINT id;
    const char16_t* wide;
    const char* ansi;  // CP932: narrow literals are compiled to code page 932
};
const StringCase kStrings[] = {
    {1000, u"PWProtected", "PWProtected"},
    {1001, u"control.ini", "control.ini"},
    {1002, u"スクリーン セーバー", "スクリーン セーバー"},
    {1003, u"パスワード", "パスワード"},
    {1004, u"新しいパスワードと再入力した新しいパスワードが一致していません。\n\n入力し直してください。",
     "新しいパスワードと再入力した新しいパスワードが一致していません。\n\n入力し直してください。"},
    {1005, u"パスワード変更", "パスワード変更"},
    {1006, u"古いパスワードが正しくありませんでした。.\n\n正しいパスワードを入力してください。",
     "古いパスワードが正しくありませんでした。.\n\n正しいパスワードを入力してください。"},
    {1007, u"ScreenSaver.KOPARU3", "ScreenSaver.KOPARU3"},
    {1008, u"ヘルプを起動するのに必要なメモリが足りません。.\n\nいくつかのWindowsアプリケーションを終了して、やり直してください。",
     "ヘルプを起動するのに必要なメモリが足りません。.\n\nいくつかのWindowsアプリケーションを終了して、やり直してください。"},
    {1009, u"control.hlp", "control.hlp"},
};

// Looks for a byte with the top bit set. The lead byte of a double-byte character in code page 932
// is 0x81 or higher, so one Japanese character is enough to make this false.
bool IsAscii(const char* s) {
    for (; *s; ++s) {
        if (static_cast<unsigned char>(*s) >= 0x80) return false;
    }
    return true;
}

TEST(SharedStrings, WideTextsAreExact) {
    for (const StringCase& c : kStrings) {
        WCHAR buffer[256];
        int n = LoadStringW(Instance(), c.id, buffer, 256);
        // The returned count leaves out the terminator, so the text is built from the count and
        // not by searching for a null. A failed load returns 0 and becomes an empty string, which
        // then differs from the expected text.
        std::u16string got(reinterpret_cast<const char16_t*>(buffer), n > 0 ? static_cast<size_t>(n) : 0);
        EXPECT_EQ(got, std::u16string(c.wide)) << c.id;
        // Line breaks in the texts are bare line feeds; a resource build that turned them into CR
        // LF pairs would be caught here.
        EXPECT_EQ(got.find(u'\r'), std::u16string::npos) << c.id;
    }
    WCHAR buffer[8] = {};
    // The ids just below and just above the table must be missing: 999 and 1010 both load nothing.
    EXPECT_EQ(LoadStringW(Instance(), 999, buffer, 8), 0);
    EXPECT_EQ(LoadStringW(Instance(), 1010, buffer, 8), 0);
}

TEST(SharedStrings, DetailsOfTheTexts) {
    WCHAR buffer[256];
    ASSERT_GT(LoadStringW(Instance(), 1002, buffer, 256), 0);
    std::u16string s1002(reinterpret_cast<const char16_t*>(buffer));
    // Counts the plain space; a full-width Japanese space is another character and would leave the
    // count at 0.
    EXPECT_EQ(std::count(s1002.begin(), s1002.end(), u' '), 1);
    for (UINT id : {1004u, 1006u, 1008u}) {
        ASSERT_GT(LoadStringW(Instance(), id, buffer, 256), 0);
        std::u16string s(reinterpret_cast<const char16_t*>(buffer));
        EXPECT_NE(s.find(u"\n\n"), std::u16string::npos) << id;
        // The right-hand side is the expected answer: 1006 and 1008 must have the Japanese full
        // stop followed by an ASCII one, and 1004 must not. The next check goes further and wants
        // no ASCII full stop anywhere in 1004.
        EXPECT_EQ(s.find(u"。.") != std::u16string::npos, id != 1004) << id;
        EXPECT_EQ(s.find(u'.') != std::u16string::npos, id != 1004) << id;
    }
}

TEST(SharedStrings, AnsiTextsAreCodePage932) {
    for (const StringCase& c : kStrings) {
        if (!IsAscii(c.ansi) && !AnsiIsCp932()) continue;  // Japanese needs a Japanese ANSI code page
        char buffer[256];
        int n = LoadStringA(Instance(), c.id, buffer, sizeof buffer);
        // Here the count is in bytes, so a full-width character adds two to it.
        EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), std::string(c.ansi)) << c.id;
    }
}

TEST(SharedStrings, TheShellsBuffersHoldTheirStrings) {
    struct Capacity {
        UINT id;
        int capacity;
        const char* text;
    };
    for (const Capacity& c : {Capacity{1000, 22, "PWProtected"}, Capacity{1001, 13, "control.ini"},
                              Capacity{1007, 40, "ScreenSaver.KOPARU3"}}) {
        char buffer[64];
        // The filler makes a missing terminator visible, since the comparison would run on into
        // the Zs. The tightest fit is id 1001: 11 characters and a terminator in a capacity of 13.
        // The capacity passed is the one in the table, not the 64 bytes really there.
        std::memset(buffer, 'Z', sizeof buffer);
        EXPECT_EQ(LoadStringA(Instance(), c.id, buffer, c.capacity), static_cast<int>(std::strlen(c.text)));
        EXPECT_STREQ(buffer, c.text);
    }
}

// ---- bitmaps ----

struct Picture {
    // Palette indices as [row][column], top row first. Both grids have the same layout, so one
    // pair of coordinates names the same pixel in each.
    std::vector<std::vector<int>> sprite, mask;
};

Picture RawPicture() {
    Picture p;
    std::vector<uint8_t> dib = RawResource(2, L"KOPARUDIB");
    std::vector<uint8_t> msk = RawResource(2, L"KOPARUMSK");
    // 104 bytes of header and palette and 103 rows of 44 bytes make 4636. With any other size the
    // grid stays empty rather than being decoded from beyond the data, and the row count checked
    // by the tests shows it.
    if (dib.size() == 4636) p.sprite = Indices4(dib, 104, 82, 103);
    if (msk.size() == 4636) p.mask = Indices4(msk, 104, 82, 103);
    return p;
}

TEST(SharedBitmaps, ResourceFormIsTheFixedDib) {
    // The lower-case name must find the same resource, because resource names are matched without
    // regard to case.
    for (LPCWSTR name : {L"KOPARUDIB", L"KOPARUMSK", L"koparudib"}) {
        std::vector<uint8_t> b = RawResource(2, name);
        ASSERT_EQ(b.size(), 4636u);
        ExpectHeaderAndPalette(b, 82, 103, 4532);
        // Rows of 44 bytes: 41 bytes of pixels, then padding.
        for (int row = 0; row < 103; ++row) {
            // 82 pixels at two to a byte fill bytes 0 to 40, which leaves bytes 41 to 43 of the
            // 44-byte row as padding.
            for (int pad = 41; pad < 44; ++pad) EXPECT_EQ(b[104 + row * 44 + pad], 0) << "row " << row;
        }
    }
}

TEST(SharedBitmaps, SpritePixelCountsAndExtent) {
    Picture p = RawPicture();
    ASSERT_EQ(p.sprite.size(), 103u);
    std::map<int, int> counts;
    // Both start outside the picture on the wrong side, so the first figure pixel replaces them;
    // with an empty mask they would stay at 103 and -1 and fail below.
    int top = 103, bottom = -1;
    bool left = false, right = false;
    for (int y = 0; y < 103; ++y) {
        for (int x = 0; x < 82; ++x) {
            int v = p.sprite[y][x];
            ++counts[v];
            // The extent is taken from the mask, since index 0 in the sprite is both the ground
            // and the black parts of the figure.
            if (p.mask[y][x] == 15) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = left || x == 0;
                right = right || x == 81;
            }
        }
    }
    // The counts add up to 8446, which is 82 * 103, so an index that is not listed cannot occur.
    // The maps are compared whole, and an extra index would fail as well.
    const std::map<int, int> expected{{0, 4397}, {1, 130}, {3, 123}, {4, 3210}, {5, 216}, {6, 248},
                                      {9, 2},    {10, 30}, {11, 10}, {14, 44},  {15, 36}};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(top, 3);
    EXPECT_EQ(bottom, 92);
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
}

TEST(SharedBitmaps, MaskIsTheFiguresSilhouette) {
    Picture p = RawPicture();
    ASSERT_EQ(p.mask.size(), 103u);
    int white = 0, groundBlackInBoth = 0, blackInsideFigure = 0;
    for (int y = 0; y < 103; ++y) {
        for (int x = 0; x < 82; ++x) {
            int m = p.mask[y][x], s = p.sprite[y][x];
            ASSERT_TRUE(m == 0 || m == 15) << x << "," << y;
            // A sprite pixel with a colour must lie under white in the mask. The reverse does not
            // hold: the figure has black pixels of its own, counted below.
            if (s != 0) {
                EXPECT_EQ(m, 15) << "a coloured sprite pixel outside the mask at " << x << "," << y;
            }
            if (m == 15) ++white;
            if (m == 0 && s == 0) ++groundBlackInBoth;
            if (m == 15 && s == 0) ++blackInsideFigure;
        }
    }
    // The sprite's 4397 pixels of index 0 divide into these 4279 of ground and the 118 inside the
    // figure. What is not ground is white in the mask, so 8446 - 4279 = 4167 white pixels follow.
    EXPECT_EQ(groundBlackInBoth, 4279);
    EXPECT_EQ(blackInsideFigure, 118);
    EXPECT_EQ(white, 82 * 103 - 4279);
}

// LoadBitmapA's bitmap shows every pixel in its palette colour.
TEST(SharedBitmaps, LoadedBitmapsShowTheirPixels) {
    Picture p = RawPicture();
    ASSERT_EQ(p.sprite.size(), 103u);
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    for (const char* name : {"KOPARUDIB", "KOPARUMSK"}) {
        HBITMAP bitmap = LoadBitmapA(Instance(), name);
        ASSERT_NE(bitmap, nullptr) << name;
        BITMAP info{};
        ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, 82);
        EXPECT_EQ(info.bmHeight, 103);
        const auto& indices = std::strcmp(name, "KOPARUDIB") == 0 ? p.sprite : p.mask;
        // Read back as a top-down 32-bit DIB...
        BITMAPINFO request{};
        request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        request.bmiHeader.biWidth = 82;
        // A negative height asks for the top row first, so that bits[y * 82 + x] matches
        // indices[y][x] without turning the rows over.
        request.bmiHeader.biHeight = -103;
        request.bmiHeader.biPlanes = 1;
        request.bmiHeader.biBitCount = 32;
        request.bmiHeader.biCompression = BI_RGB;
        std::vector<uint32_t> bits(82 * 103);
        // This must come before the bitmap is selected below: GetDIBits requires a bitmap that is
        // not selected into a device context.
        EXPECT_EQ(GetDIBits(dc, bitmap, 0, 103, bits.data(), &request, DIB_RGB_COLORS), 103) << name;
        int wrong = 0;
        for (int y = 0; y < 103; ++y) {
            for (int x = 0; x < 82; ++x) {
                uint32_t px = bits[y * 82 + x];
                // A 32-bit DIB pixel has red in bits 16 to 23, but a COLORREF has it in the low
                // byte: full red is 0x00FF0000 here and 0x000000FF in the palette. The count goes
                // up for every mismatch, while only the first five are reported one by one.
                if (RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF) != kPalette[indices[y][x]] && ++wrong <= 5) {
                    ADD_FAILURE() << name << " DIB pixel " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << name;
        // ...and pixel by pixel through a DC.
        HGDIOBJ old = SelectObject(dc, bitmap);
        wrong = 0;
        for (int y = 0; y < 103; ++y) {
            for (int x = 0; x < 82; ++x) {
                if (GetPixel(dc, x, y) != kPalette[indices[y][x]] && ++wrong <= 5) {
                    ADD_FAILURE() << name << " pixel " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << name;
        // The old bitmap goes back in first, because a GDI object should not be deleted while a
        // device context still has it selected.
        SelectObject(dc, old);
        EXPECT_TRUE(DeleteObject(bitmap));
    }
    DeleteDC(dc);
}

// ---- icons ----

struct IconImage {
    // Colour indices and transparency, both as [row][column] with the top row first; both stay
    // empty when the raw icon has the wrong size.
    std::vector<std::vector<int>> indices;
    std::vector<std::vector<bool>> transparent;
};

IconImage DecodeRawIcon(const std::vector<uint8_t>& b) {
    IconImage icon;
    // 744 bytes are 104 of header and palette, 32 colour rows of 16 bytes (512) and 32 mask rows
    // of 4 bytes (128). The mask therefore starts at 616.
    if (b.size() != 744) return icon;
    icon.indices = Indices4(b, 104, 32, 32);
    icon.transparent.assign(32, std::vector<bool>(32));
    for (int y = 0; y < 32; ++y) {
        // The mask has one bit per pixel, bottom row first, with the leftmost pixel in the highest
        // bit. For x = 10, y = 0 that is byte 616 + 31 * 4 + 1 = 741, shifted right by 5. A set
        // bit means transparent.
        for (int x = 0; x < 32; ++x) icon.transparent[y][x] = (b[616 + (31 - y) * 4 + x / 8] >> (7 - x % 8)) & 1;
    }
    return icon;
}

TEST(SharedIcons, GroupsNameTheirImages) {
    struct Group {
        WORD group;
        WORD image;
    };
    for (const Group& g : {Group{100, 1}, Group{101, 2}}) {
        // Type 14 is the icon group: a 6-byte directory header and then one 14-byte entry for each
        // image. One image makes 20 bytes, and the entry's last two bytes are the id of the image
        // resource of type 3.
        std::vector<uint8_t> b = RawResource(14, MAKEINTRESOURCEW(g.group));
        ASSERT_EQ(b.size(), 20u) << g.group;
        EXPECT_EQ(U16(b, 0), 0);
        EXPECT_EQ(U16(b, 2), 1);
        EXPECT_EQ(U16(b, 4), 1);
        EXPECT_EQ(b[6], 32);
        EXPECT_EQ(b[7], 32);
        EXPECT_EQ(b[8], 16);
        EXPECT_EQ(b[9], 0);
        EXPECT_EQ(U16(b, 10), 1);
        EXPECT_EQ(U16(b, 12), 4);
        EXPECT_EQ(U32(b, 14), 744u);
        EXPECT_EQ(U16(b, 18), g.image) << g.group;
    }
}

TEST(SharedIcons, ImagesKeepTheirRules) {
    IconImage images[2];
    for (WORD id : {1, 2}) {
        std::vector<uint8_t> b = RawResource(3, MAKEINTRESOURCEW(id));
        ASSERT_EQ(b.size(), 744u) << id;
        // An icon's header gives twice the real height, 64 for 32 rows, because it counts the
        // colour rows and the mask rows together. The image size likewise covers both: 512 + 128 =
        // 640.
        ExpectHeaderAndPalette(b, 32, 64, 640);
        images[id - 1] = DecodeRawIcon(b);
    }
    const std::set<int> used[2] = {{0, 1, 4, 10, 12, 14, 15}, {0, 1, 4, 10, 12}};
    for (int i = 0; i < 2; ++i) {
        int transparent = 0;
        std::set<int> seen;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                seen.insert(images[i].indices[y][x]);
                if (images[i].transparent[y][x]) {
                    ++transparent;
                    // Drawing keeps the background under a set mask bit and then XORs the colour
                    // in, so a transparent pixel must be black or it would change what lies behind
                    // it.
                    EXPECT_EQ(images[i].indices[y][x], 0) << "image " << i + 1 << " at " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(transparent, 596) << "image " << i + 1;
        EXPECT_EQ(seen, used[i]) << "image " << i + 1;
    }
    // Image 2 is image 1 one pixel lower, its 30 face pixels in the body's blue.
    int face = 0;
    // The loop below pairs row y of image 1 with row y + 1 of image 2, 31 pairs in all. The two
    // rows it leaves out, the top of image 2 and the bottom of image 1, must be transparent for
    // the shift to lose nothing.
    for (int x = 0; x < 32; ++x) {
        EXPECT_TRUE(images[1].transparent[0][x]);
        EXPECT_TRUE(images[0].transparent[31][x]);
    }
    for (int y = 0; y < 31; ++y) {
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(images[1].transparent[y + 1][x], images[0].transparent[y][x]) << x << "," << y;
            int before = images[0].indices[y][x], after = images[1].indices[y + 1][x];
            if (before == after) continue;
            ++face;
            // A pixel that differs must have become index 12, from black or from 14 or 15. This is
            // why 14 and 15 are missing from the second set of used indices above.
            EXPECT_EQ(after, 12) << x << "," << y;
            EXPECT_TRUE(before == 0 || before == 14 || before == 15) << x << "," << y;
        }
    }
    EXPECT_EQ(face, 30);
}

// LoadIconW and DrawIcon: the opaque pixels in their colours, the transparent ones leaving the
// background, drawn where asked.
TEST(SharedIcons, DrawnIconShowsItsImageThroughItsMask) {
    // This colour is not in the palette, so a pixel left alone cannot be mistaken for one that the
    // icon painted.
    const COLORREF background = RGB(200, 100, 50);
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    // Larger than the 32 by 32 icon, so that drawing at (5, 3) leaves margins of 5 and 3 pixels
    // left and right, and 3 and 5 above and below. Paint outside the icon's square would show
    // there.
    HBITMAP canvas = CreateBitmap(40, 40, 1, 32, nullptr);
    ASSERT_NE(canvas, nullptr);
    HGDIOBJ old = SelectObject(dc, canvas);
    HBRUSH brush = CreateSolidBrush(background);
    struct Case {
        WORD group;
        WORD image;
    };
    for (const Case& c : {Case{100, 1}, Case{101, 2}}) {
        HICON icon = LoadIconW(Instance(), MAKEINTRESOURCEW(c.group));
        ASSERT_NE(icon, nullptr) << c.group;
        EXPECT_EQ(LoadIconW(Instance(), MAKEINTRESOURCEW(c.group)), icon) << "shared icons have one handle";
        // A name made of # and a decimal number stands for that integer id, so it must lead to the
        // same shared handle.
        const WCHAR* byName = c.group == 100 ? L"#100" : L"#101";
        EXPECT_EQ(LoadIconW(Instance(), byName), icon);
        // A shared icon outlives DestroyIcon, which reports success.
        EXPECT_TRUE(DestroyIcon(icon));
        IconImage image = DecodeRawIcon(RawResource(3, MAKEINTRESOURCEW(c.image)));
        ASSERT_EQ(image.indices.size(), 32u);
        RECT all{0, 0, 40, 40};
        FillRect(dc, &all, brush);
        // Drawn after the DestroyIcon above on purpose of the check: a handle that had really been
        // released would fail here or show wrong pixels.
        ASSERT_TRUE(DrawIcon(dc, 5, 3, icon));
        int wrong = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                int ix = x - 5, iy = y - 3;
                bool onIcon = ix >= 0 && ix < 32 && iy >= 0 && iy < 32;
                // `onIcon` is tested first because ix and iy can be negative or above 31. Canvas
                // pixel (4, 3) gives ix = -1 and must still be background, while (5, 3) is the
                // icon's own (0, 0).
                COLORREF want = onIcon && !image.transparent[iy][ix] ? kPalette[image.indices[iy][ix]] : background;
                if (GetPixel(dc, x, y) != want && ++wrong <= 5) ADD_FAILURE() << "group " << c.group << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(wrong, 0) << c.group;
    }
    EXPECT_EQ(LoadIconW(Instance(), MAKEINTRESOURCEW(104)), nullptr);  // KOPARUII's group, not here
    // Drawing and destroying must both report failure for a null handle and for a made-up value
    // that no load returned.
    EXPECT_FALSE(DrawIcon(dc, 0, 0, nullptr));
    EXPECT_FALSE(DrawIcon(dc, 0, 0, reinterpret_cast<HICON>(0x12345)));
    EXPECT_FALSE(DestroyIcon(nullptr));
    EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(0x12345)));
    DeleteObject(brush);
    // The canvas leaves the device context before it is deleted. The brush was handed straight to
    // FillRect and never selected, so it can go first.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
}

}  // namespace
