// A window's mirror as a back end uses it (platform/backend.h), with the display played in memory:
// the mirror follows the window to a new surface and lets the old one go, and whatever ends the
// mirroring first settles what only the mirror held: taken back, lost and painted again, or gone.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend.h"
#include "platform/gdi/gdi_test_support.h"
#include "platform/gdi/memory_mirror_test_support.h"
#include "platform/headless/headless.h"
#include "platform/win32.h"

namespace {

using gdi_test::GiveMirror;
using gdi_test::MemoryMirror;
using gdi_test::Pixels;
using gdi_test::TestBitmap;

// The copy is a 16 by 16 square in a corner of the 64 by 48 window, so the tests can probe (1, 1)
// inside it and paint at (20, 20) outside it.
constexpr int kWidth = 64, kHeight = 48, kCopied = 16;
// Not black, so it can't be mistaken for the untouched client, and its three colour bytes differ,
// so a swap of red and blue would show.
constexpr uint32_t kSourcePixel = 0x00A0B0C0u;

// RECT has no operator== of its own, so the edges are compared one by one.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class WindowMirror : public testing::Test {
protected:
    void SetUp() override {
        // The restart clears the window classes, which lets each test register the same class name
        // again.
        headless::Start(headless::Options{});
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"MirroredWindow";
        ASSERT_NE(RegisterClassW(&wc), 0);
        // A popup without border or caption has a client area of the full 64 by 48, the size of
        // the mirror that Attach makes.
        window_ = CreateWindowExW(0, L"MirroredWindow", L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        source_.Fill(Pixels(static_cast<size_t>(kCopied) * kCopied, kSourcePixel));
        sourceMirror_ = GiveMirror(source_);
    }
    void TearDown() override {
        // Null when a test ended before Attach. A mirror that the test has already detached does
        // no harm here: no surface is found for it and nothing is erased.
        if (mirror_) platform::DetachMirror(*mirror_, false);
        DestroyWindow(window_);
    }

    void Attach(bool paced = false) {
        mirror_ = std::make_shared<MemoryMirror>(kWidth, kHeight, paced);
        ASSERT_TRUE(platform::AttachMirror(window_, mirror_));
    }
    // A copy onto the window that the display makes, mirror to mirror (or holds, for a paced one).
    void CopyInDisplay() {
        HDC dc = GetDC(window_);
        BitBlt(dc, 0, 0, kCopied, kCopied, source_.dc(), 0, 0, SRCCOPY);
        ReleaseDC(window_, dc);
    }
    // GetPixel gives a COLORREF, with red in the lowest byte, so it is turned back into the pixel
    // form that kSourcePixel has: 0x00C0B0A0 becomes 0x00A0B0C0.
    uint32_t ClientPixel(int x, int y) {
        HDC dc = GetDC(window_);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window_, dc);
        return platform::gdi::PixelFromColor(c);
    }

    HWND window_ = nullptr;
    TestBitmap source_{kCopied, kCopied};
    std::shared_ptr<MemoryMirror> sourceMirror_;
    std::shared_ptr<MemoryMirror> mirror_;
};

TEST_F(WindowMirror, FollowsTheWindowToANewSurfaceAndLetsTheOldOneGo) {
    Attach();
    EXPECT_TRUE(platform::MirrorHolds(*mirror_, window_));
    HDC before = GetDC(window_);  // keeps the surface it was given
    ASSERT_TRUE(MoveWindow(window_, 0, 0, kWidth, kHeight - 8, FALSE));
    EXPECT_FALSE(platform::MirrorHolds(*mirror_, window_)) << "a resize gives the window a new surface";
    // The same mirror object moves over: attaching detaches it first, and that makes the old
    // surface, still alive in `before`, drop its pointer to the mirror.
    ASSERT_TRUE(platform::AttachMirror(window_, mirror_));
    EXPECT_TRUE(platform::MirrorHolds(*mirror_, window_));

    const Pixels shown = mirror_->Part(0, 0, kWidth, kHeight);
    // Taken before the old DC is painted. The count is compared as well as the pixels, so that a
    // write which happens to leave the same pixels is noticed too.
    const int64_t written = mirror_->written;
    PatBlt(before, 0, 0, kWidth, kHeight, WHITENESS);
    ReleaseDC(window_, before);
    EXPECT_EQ(mirror_->written, written) << "the old surface no longer draws in the window's mirror";
    EXPECT_EQ(mirror_->Part(0, 0, kWidth, kHeight), shown);
}

TEST_F(WindowMirror, LettingGoTakesBackWhatOnlyTheMirrorHeldWhenAsked) {
    struct Case {
        const char* name;
        bool keepPixels;
        uint32_t clientAfter;
    };
    // The client's pixels were black; the display alone made the copy.
    for (const Case& c : {Case{"destroyed", false, 0u}, Case{"hidden", true, kSourcePixel}}) {
        SCOPED_TRACE(c.name);
        Attach();
        CopyInDisplay();
        ASSERT_EQ(mirror_->Part(1, 1, 1, 1), Pixels{kSourcePixel}) << "the display made the copy";
        ASSERT_TRUE(platform::MirrorShowsView(*mirror_));
        // With keepPixels the surface fetches from the mirror before it lets go; without it the
        // rectangle that only the mirror held is just forgotten, so the client keeps its black.
        platform::DetachMirror(*mirror_, c.keepPixels);
        EXPECT_FALSE(platform::MirrorHolds(*mirror_, window_));
        EXPECT_FALSE(platform::MirrorShowsView(*mirror_));
        EXPECT_EQ(ClientPixel(1, 1), c.clientAfter);
        const int64_t written = mirror_->written;
        HDC dc = GetDC(window_);
        PatBlt(dc, 20, 20, 4, 4, WHITENESS);
        ReleaseDC(window_, dc);
        EXPECT_EQ(mirror_->written, written) << "drawing after the end stays in the client";
    }
}

TEST_F(WindowMirror, ALossGivesBackWhatOnlyTheMirrorHeldOnceAndForgetsTheView) {
    Attach();
    CopyInDisplay();
    ASSERT_TRUE(platform::MirrorShowsView(*mirror_));
    // This resets the view but leaves mirrorAhead alone, which is why the loss below still reports
    // the whole copy, (0, 0) to (16, 16).
    platform::MirrorDrawnOnByOthers(*mirror_);
    EXPECT_FALSE(platform::MirrorShowsView(*mirror_)) << "others' drawing spoils the view";
    const RECT copied{0, 0, kCopied, kCopied};
    EXPECT_TRUE(SameRect(platform::MirrorLost(*mirror_), copied)) << "what only the mirror held is still its own";
    EXPECT_TRUE(SameRect(platform::MirrorLost(*mirror_), RECT{})) << "and is lost once";
    EXPECT_TRUE(platform::MirrorHolds(*mirror_, window_)) << "the window is still mirrored";
}

TEST_F(WindowMirror, ALossSendsTheHeldDrawingFirst) {
    Attach(/*paced=*/true);
    CopyInDisplay();
    ASSERT_TRUE(platform::HoldsCopies()) << "a copy onto a paced mirror waits for the refresh";
    // MirrorLost sends the held copies before it reads mirrorAhead, so the copy that was still
    // waiting is part of the rectangle it returns.
    EXPECT_TRUE(SameRect(platform::MirrorLost(*mirror_), RECT{0, 0, kCopied, kCopied}));
    EXPECT_FALSE(platform::HoldsCopies());
    EXPECT_EQ(mirror_->Part(1, 1, 1, 1), Pixels{kSourcePixel});
}

}  // namespace
