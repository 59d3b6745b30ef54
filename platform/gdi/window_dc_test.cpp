// What the window manager relies on: surfaces and their dirty rectangle, window and screen DCs
// that draw through an origin and a clip, the resolution of a DC to its pixels, and the live
// counts of GDI objects and DCs.
#include <gtest/gtest.h>

#include "platform/gdi/gdi_internal.h"
#include "platform/platform.h"
#include "platform/win32.h"

namespace {

using namespace platform::gdi;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Besides zero and negative sides, the sizes here would defeat a 32-bit area check: 0x7FFFFFFF
// squared, cut to 32 bits, is 1, and 100000 x 100000 becomes 1410065408. Both must still give
// null.
TEST(Surface, SizesThatCannotBeMadeGiveNull) {
    EXPECT_EQ(MakeSurface(0, 5), nullptr);
    EXPECT_EQ(MakeSurface(5, -1), nullptr);
    EXPECT_EQ(MakeSurface(100000, 100000), nullptr);
    EXPECT_EQ(MakeSurface(0x7FFFFFFF, 0x7FFFFFFF), nullptr);
    SurfacePtr surface = MakeSurface(3, 2);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(surface->pixels.begin(), surface->pixels.end()), std::vector<uint32_t>(6, 0u));
    // Rows lie packed from the top with no padding, so pixel (x, y) is at index y * width + x. The
    // index sums in the later tests rest on this.
    EXPECT_EQ(surface->Row(1), surface->pixels.data() + 3);
}

TEST(Surface, DirtyIsTheClippedUnionUntilTaken) {
    SurfacePtr surface = MakeSurface(10, 8);
    EXPECT_TRUE(SameRect(surface->TakeDirty(), RECT{})) << "nothing drawn yet";
    // The dirty area is one bounding box, not a list: the smaller left and top of both rectangles
    // (2, 1) and the larger right and bottom (7, 5). Had the empty third rectangle counted, the
    // bottom would be 8, its 9 cut to the surface's height.
    surface->MarkDirty(RECT{2, 3, 4, 5});
    surface->MarkDirty(RECT{6, 1, 7, 2});
    surface->MarkDirty(RECT{5, 5, 5, 9});  // empty: ignored
    EXPECT_TRUE(SameRect(surface->TakeDirty(), RECT{2, 1, 7, 5}));
    EXPECT_TRUE(SameRect(surface->TakeDirty(), RECT{}));
    surface->MarkDirty(RECT{-5, -5, 50, 3});
    EXPECT_TRUE(SameRect(surface->TakeDirty(), RECT{0, 0, 10, 3}));
    // A rectangle wholly outside leaves nothing marked. SameRect compares all four fields, so the
    // result must be exactly zeros, not just some empty rectangle.
    surface->MarkDirty(RECT{20, 20, 30, 30});
    EXPECT_TRUE(SameRect(surface->TakeDirty(), RECT{}));
}

// Gives each test a window DC on a fresh 40x30 surface and checks afterwards that the live counts
// are back where they began. A test must therefore delete every bitmap and memory DC it makes.
// Counts are compared with a baseline, not with zero, so objects that already exist do no harm.
class WindowDC : public testing::Test {
protected:
    void SetUp() override {
        // The baselines are read before the DC is made, so the DC itself is part of the leak check
        // in TearDown.
        objects_ = PlatformLiveGdiObjects();
        dcs_ = PlatformLiveDeviceContexts();
        surface_ = MakeSurface(40, 30);
        ASSERT_NE(surface_, nullptr);
        // Client (0, 0) at (10, 5) of the surface; only (12, 6)-(30, 20) of it is visible.
        dc_ = CreateWindowDC(window_, surface_, POINT{10, 5}, RECT{12, 6, 30, 20});
        ASSERT_NE(dc_, nullptr);
    }
    void TearDown() override {
        // A test that releases dc_ itself must set it to null, because a second release returns
        // false and would fail here.
        if (dc_) {
            EXPECT_TRUE(ReleaseWindowDC(dc_));
        }
        EXPECT_EQ(PlatformLiveGdiObjects(), objects_);
        EXPECT_EQ(PlatformLiveDeviceContexts(), dcs_);
    }
    // Takes surface coordinates, not client ones. The 40 is the width given to MakeSurface in
    // SetUp; the two must change together.
    uint32_t At(int x, int y) const { return surface_->pixels[static_cast<size_t>(y) * 40 + x]; }

    // Only a value for the DC to carry and give back through WindowOfDC; no window is created for
    // it.
    HWND window_ = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
    SurfacePtr surface_;
    HDC dc_ = nullptr;
    size_t objects_ = 0, dcs_ = 0;
};

TEST_F(WindowDC, BelongsToItsWindowAndGoesBackWithRelease) {
    EXPECT_EQ(WindowOfDC(dc_), window_);
    EXPECT_EQ(GetObjectType(dc_), static_cast<DWORD>(OBJ_DC));
    EXPECT_EQ(PlatformLiveDeviceContexts(), dcs_ + 1);
    DrawTarget target;
    ASSERT_TRUE(ResolveDrawTarget(dc_, target));
    EXPECT_EQ(target.surface, surface_.get());
    EXPECT_EQ(target.origin.x, 10);
    EXPECT_TRUE(SameRect(target.clip, RECT{12, 6, 30, 20}));
    // DeleteDC is not how a window's DC goes: it stays.
    EXPECT_TRUE(DeleteDC(dc_));
    EXPECT_EQ(WindowOfDC(dc_), window_);
    // Release kills the handle at once: a second release, the window lookup and the resolution
    // must all fail on it.
    ASSERT_TRUE(ReleaseWindowDC(dc_));
    EXPECT_FALSE(ReleaseWindowDC(dc_));
    EXPECT_EQ(WindowOfDC(dc_), nullptr);
    EXPECT_FALSE(ResolveDrawTarget(dc_, target));
    dc_ = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    // The refused release must leave the memory DC alive, which the successful DeleteDC below
    // proves.
    EXPECT_FALSE(ReleaseWindowDC(memory)) << "a memory DC is not released this way";
    EXPECT_EQ(WindowOfDC(memory), nullptr);
    EXPECT_TRUE(DeleteDC(memory));
}

TEST_F(WindowDC, DrawsThroughTheOriginWithinTheClipAndMarksOnlyThat) {
    // In client coordinates; with the origin (10, 5) it covers (-90, -95)-(110, 105) of the
    // surface, more than all of it, so the clip alone decides what gets painted.
    const RECT everything{-100, -100, 100, 100};
    EXPECT_EQ(FillRect(dc_, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 1);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 12 && x < 30 && y >= 6 && y < 20;
            ASSERT_EQ(At(x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
        }
    }
    // Taking the rectangle also empties it, so each later check sees only the drawing done since
    // the previous one.
    EXPECT_TRUE(SameRect(surface_->TakeDirty(), RECT{12, 6, 30, 20}));

    EXPECT_TRUE(PatBlt(dc_, 5, 4, 2, 3, BLACKNESS));  // client (5, 4) is surface (15, 9)
    EXPECT_TRUE(SameRect(surface_->TakeDirty(), RECT{15, 9, 17, 12}));
    EXPECT_EQ(At(15, 9), 0u);
    EXPECT_EQ(At(17, 9), 0xFFFFFFu);

    EXPECT_EQ(SetPixel(dc_, 1, 1, RGB(1, 2, 3)), CLR_INVALID) << "surface (11, 6) is clipped away";
    EXPECT_EQ(SetPixel(dc_, 3, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
    // A COLORREF keeps red in its low byte, so RGB(1, 2, 3) is 0x030201, while a surface pixel is
    // 0x00RRGGBB. SetPixel has to swap the bytes and GetPixel swap them back.
    EXPECT_EQ(At(13, 7), 0x010203u);
    EXPECT_EQ(GetPixel(dc_, 3, 2), RGB(1, 2, 3));
    // One pixel only: the SetPixel that was clipped away marked nothing.
    EXPECT_TRUE(SameRect(surface_->TakeDirty(), RECT{13, 7, 14, 8}));
}

TEST_F(WindowDC, CopiesToAndFromMemoryBitmaps) {
    HDC memory = CreateCompatibleDC(dc_);
    HBITMAP bitmap = CreateCompatibleBitmap(dc_, 4, 4);
    // The bitmap selected first is kept so that it can go back in before the new one is deleted.
    HGDIOBJ original = SelectObject(memory, bitmap);
    EXPECT_TRUE(PatBlt(memory, 0, 0, 4, 4, WHITENESS));
    // Client (0, 0) is surface (10, 5): the first two columns and the first row are clipped away.
    EXPECT_TRUE(BitBlt(dc_, 0, 0, 4, 4, memory, 0, 0, SRCCOPY));
    // The whole target would be (10, 5)-(14, 9); cut by the clip it is (12, 6)-(14, 9), and only
    // that is marked.
    EXPECT_TRUE(SameRect(surface_->TakeDirty(), RECT{12, 6, 14, 9}));
    EXPECT_EQ(At(12, 6), 0xFFFFFFu);
    EXPECT_EQ(At(11, 6), 0u);
    // The window DC as a source: only its visible part is read.
    EXPECT_TRUE(PatBlt(memory, 0, 0, 4, 4, BLACKNESS));
    EXPECT_TRUE(BitBlt(memory, 0, 0, 4, 4, dc_, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(0, 0, 0)) << "not read: outside the clip";
    // Pixel (2, 1) of the copy comes from surface (12, 6), the first visible one, which the
    // earlier copy made white.
    EXPECT_EQ(GetPixel(memory, 2, 1), RGB(255, 255, 255));
    // A stretch onto the window marks only what it drew.
    EXPECT_TRUE(StretchBlt(dc_, 10, 10, 8, 2, memory, 0, 0, 4, 4, SRCCOPY));
    // Client (10, 10) is surface (20, 15), and the target size of 8x2, not the 4x4 source, gives
    // the far corner (28, 17).
    EXPECT_TRUE(SameRect(surface_->TakeDirty(), RECT{20, 15, 28, 17}));
    SelectObject(memory, original);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(memory));
}

// A screen DC made with a null surface still accepts drawing and reports 32 bits per pixel, but
// has no pixels to read back. Given a surface, it draws with its origin at (0, 0), clipped to the
// surface's size.
TEST(ScreenDC, WithoutADesktopDrawsNothingButWorks) {
    HDC screen = CreateScreenDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(WindowOfDC(screen), nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_TRUE(PatBlt(screen, 0, 0, 10, 10, WHITENESS));
    EXPECT_EQ(GetPixel(screen, 0, 0), CLR_INVALID);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(ReleaseWindowDC(screen));

    SurfacePtr desktop = MakeSurface(8, 6);
    HDC onDesktop = CreateScreenDC(desktop);
    EXPECT_TRUE(PatBlt(onDesktop, 6, 4, 5, 5, WHITENESS));
    // Index 47 is pixel (7, 5), the bottom right corner. The 5x5 block from (6, 4) would reach
    // (11, 9), but the 8x6 desktop cuts it to 2x2.
    EXPECT_EQ(desktop->pixels[5 * 8 + 7], 0xFFFFFFu);
    EXPECT_TRUE(SameRect(desktop->TakeDirty(), RECT{6, 4, 8, 6}));
    EXPECT_TRUE(ReleaseWindowDC(onDesktop));
}

TEST(LiveCounts, CountWhatIsMadeAndNotTheStockObjects) {
    const size_t objects = PlatformLiveGdiObjects(), dcs = PlatformLiveDeviceContexts();
    GetStockObject(BLACK_BRUSH);
    GetStockObject(SYSTEM_FONT);
    EXPECT_EQ(PlatformLiveGdiObjects(), objects);
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    // The brush and the bitmap make two; the DC has its own count and is not among the objects.
    EXPECT_EQ(PlatformLiveGdiObjects(), objects + 2);
    EXPECT_EQ(PlatformLiveDeviceContexts(), dcs + 1);
    // A zero size makes nothing new: it returns the stock bitmap that a fresh memory DC already
    // has selected, so the object count stays the same.
    EXPECT_EQ(CreateCompatibleBitmap(dc, 0, 0), GetCurrentObject(dc, OBJ_BITMAP)) << "the stock 1x1 bitmap";
    EXPECT_EQ(PlatformLiveGdiObjects(), objects + 2);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(PlatformLiveGdiObjects(), objects);
    EXPECT_EQ(PlatformLiveDeviceContexts(), dcs);
}

TEST(Handles, StayDeadWhenTheirSlotIsReused) {
    HBRUSH first = CreateSolidBrush(RGB(1, 1, 1));
    ASSERT_TRUE(DeleteObject(first));
    // The next object takes the freed slot, with a new handle.
    HBRUSH second = CreateSolidBrush(RGB(2, 2, 2));
    EXPECT_NE(second, first);
    EXPECT_EQ(GetObjectType(first), 0u);
    EXPECT_FALSE(DeleteObject(first));
    EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_BRUSH));
    // Values that were never handles, window handles (multiples of four) among them.
    EXPECT_NE(reinterpret_cast<uintptr_t>(second) % 4, 0u);
    // Clearing the low two bits of a live handle gives a multiple of four right next to it, which
    // must not be taken for the brush.
    for (uintptr_t value : {uintptr_t{1}, uintptr_t{0xFFFF}, uintptr_t{0x10000}, uintptr_t{0x10020},
                            reinterpret_cast<uintptr_t>(second) & ~uintptr_t{3}, ~uintptr_t{0}}) {
        EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(value)), 0u) << value;
    }
    COLORREF color = 0;
    EXPECT_TRUE(BrushColor(second, color));
    EXPECT_EQ(color, RGB(2, 2, 2));
    // The null brush is a live object but has no colour, so BrushColor fails for it just as for
    // the deleted handle.
    EXPECT_FALSE(BrushColor(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), color));
    EXPECT_FALSE(BrushColor(first, color));
    EXPECT_TRUE(DeleteObject(second));
}

TEST(MemoryDC, ResolvesToItsSelectedBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    DrawTarget target;
    ASSERT_TRUE(ResolveDrawTarget(dc, target));
    ASSERT_NE(target.surface, nullptr) << "the 1x1 default bitmap";
    EXPECT_EQ(target.surface->width, 1);
    HBITMAP bitmap = CreateBitmap(5, 3, 1, 32, nullptr);
    HGDIOBJ original = SelectObject(dc, bitmap);
    ASSERT_TRUE(ResolveDrawTarget(dc, target));
    // The very same surface, not a copy: drawing through the DC lands in the bitmap's own pixels.
    EXPECT_EQ(target.surface, BitmapSurface(bitmap).get());
    EXPECT_TRUE(SameRect(target.clip, RECT{0, 0, 5, 3}));
    SelectObject(dc, original);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // Resolution reports a deleted or null DC by returning false, so callers must check the result
    // before using the target.
    EXPECT_FALSE(ResolveDrawTarget(dc, target));
    EXPECT_FALSE(ResolveDrawTarget(nullptr, target));
    EXPECT_EQ(BitmapSurface(nullptr), nullptr);
}

}  // namespace
