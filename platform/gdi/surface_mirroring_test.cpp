// Surfaces held by the display, with the display played by mirrors in memory: whatever the display
// is asked to copy and fill, the window's mirror must end up with the pixels that the client alone
// would have drawn; a view moving over a canvas of sprites must cost what its ink covers; and a
// canvas drawn on between its copies must reach the window once a refresh, as it was last copied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_test_support.h"
#include "platform/gdi/memory_mirror_test_support.h"
#include "platform/gdi/surface_mirroring.h"
#include "platform/platform.h"
#include "platform/win32.h"

namespace {

using namespace platform::gdi;
using platform::HoldsCopies;
using platform::SendHeldCopies;
using gdi_test::GiveMirror;
using gdi_test::MemoryMirror;
using gdi_test::Pixels;
using gdi_test::SurfaceOf;
using gdi_test::TestBitmap;

constexpr int kCanvasWidth = 320, kCanvasHeight = 240;
constexpr int kViewWidth = 96, kViewHeight = 72;
constexpr int kSpriteWidth = 16, kSpriteHeight = 12;

// A canvas of sprites, as the field saver builds it, drawn twice: once with the display holding
// it, once by the client alone; and a window-like bitmap held by the display that shows a view
// of the first. Every frame's view must equal the same part of the second.
class MovingView : public testing::Test {
public:
    void SetUp() override {
        canvasMirror_ = GiveMirror(canvas_);
        windowMirror_ = GiveMirror(window_, Paced());
        sprite_.Fill(gdi_test::Pattern(kSpriteWidth, kSpriteHeight, 7));
        Pixels mask(static_cast<size_t>(kSpriteWidth) * kSpriteHeight, 0xFFFFFFu);
        for (int y = 3; y < 9; ++y) {
            for (int x = 4; x < 12; ++x) mask[static_cast<size_t>(y) * kSpriteWidth + x] = 0;
        }
        mask_.Fill(mask);
    }

    // On both canvases.
    void Draw(void (*draw)(HDC dc, int x, int y, const TestBitmap& sprite, const TestBitmap& mask), int x, int y) {
        draw(canvas_.dc(), x, y, sprite_, mask_);
        draw(reference_.dc(), x, y, sprite_, mask_);
    }
    void FillWhole(DWORD rop) {
        PatBlt(canvas_.dc(), 0, 0, kCanvasWidth, kCanvasHeight, rop);
        PatBlt(reference_.dc(), 0, 0, kCanvasWidth, kCanvasHeight, rop);
    }
    void Scatter(int count, uint32_t seed) {
        uint32_t state = seed;
        for (int i = 0; i < count; ++i) {
            state = state * 1103515245u + 12345u;
            const int x = static_cast<int>((state >> 8) % (kCanvasWidth - kSpriteWidth));
            state = state * 1103515245u + 12345u;
            const int y = static_cast<int>((state >> 8) % (kCanvasHeight - kSpriteHeight));
            Draw(MaskedSprite, x, y);
        }
    }

    // One frame: the view at (x, y) copied to the window; returns what the display wrote for it.
    int64_t Frame(int x, int y, int width = kViewWidth, int height = kViewHeight) {
        const int64_t before = windowMirror_->written;
        BitBlt(window_.dc(), 0, 0, width, height, canvas_.dc(), x, y, SRCCOPY);
        const int64_t cost = windowMirror_->written - before;
        EXPECT_EQ(windowMirror_->Part(0, 0, width, height), View(x, y, width, height))
            << "the view at (" << x << ", " << y << ")";
        return cost;
    }

    // The field's way of laying a sprite through its mask, in three passes over one rectangle.
    static void MaskedSprite(HDC dc, int x, int y, const TestBitmap& sprite, const TestBitmap& mask) {
        BitBlt(dc, x, y, kSpriteWidth, kSpriteHeight, mask.dc(), 0, 0, SRCAND);
        BitBlt(dc, x, y, kSpriteWidth, kSpriteHeight, sprite.dc(), 0, 0, SRCPAINT);
        BitBlt(dc, x + 2, y + 2, 4, 4, sprite.dc(), 0, 0, SRCINVERT);
    }
    static void Box(HDC dc, int x, int y, const TestBitmap&, const TestBitmap&) {
        HBRUSH brush = CreateSolidBrush(RGB(x & 0xFF, y & 0xFF, 0x80));
        const RECT box{x, y, x + 5, y + 3};
        FillRect(dc, &box, brush);
        DeleteObject(brush);
    }

    static constexpr int64_t kWholeView = int64_t{kViewWidth} * kViewHeight;

    virtual bool Paced() const { return false; }

    // The reference's part at (x, y).
    Pixels View(int x, int y, int width = kViewWidth, int height = kViewHeight) const {
        const Pixels all = reference_.Read();
        Pixels out;
        for (int row = 0; row < height; ++row) {
            const auto start = all.begin() + static_cast<ptrdiff_t>(y + row) * kCanvasWidth + x;
            out.insert(out.end(), start, start + width);
        }
        return out;
    }

    TestBitmap canvas_{kCanvasWidth, kCanvasHeight};
    TestBitmap reference_{kCanvasWidth, kCanvasHeight};
    TestBitmap window_{kViewWidth + 20, kViewHeight + 20};
    TestBitmap sprite_{kSpriteWidth, kSpriteHeight};
    TestBitmap mask_{kSpriteWidth, kSpriteHeight};
    std::shared_ptr<MemoryMirror> canvasMirror_, windowMirror_;
};

TEST_F(MovingView, CostsWhatTheInkCoversAndShowsWhatTheWholeCopyWould) {
    FillWhole(BLACKNESS);
    Scatter(40, 1);
    EXPECT_TRUE(SurfaceOf(canvas_).ink.known) << "each sprite's passes take one place";
    EXPECT_LE(SurfaceOf(canvas_).ink.count, 40);
    EXPECT_GE(Frame(100, 80), kWholeView) << "the first view is copied whole";
    int64_t moved = 0;
    int frames = 0;
    // Steps of every direction and size, including one that jumps past all of the old view.
    const POINT steps[] = {{-3, -2}, {5, 1}, {0, 7}, {-1, 0}, {0, 0}, {40, -30}, {-120, 90}, {13, -11}};
    POINT at{100, 80};
    for (int round = 0; round < 6; ++round) {
        for (const POINT& step : steps) {
            at.x = std::clamp<int>(at.x + step.x, 0, kCanvasWidth - kViewWidth);
            at.y = std::clamp<int>(at.y + step.y, 0, kCanvasHeight - kViewHeight);
            moved += Frame(at.x, at.y);
            ++frames;
        }
    }
    EXPECT_LT(moved, kWholeView * frames / 2) << "the moves cost far less than whole copies";
}

TEST_F(MovingView, FallsBackToTheWholeCopyWhereTheMoveCannotBeTrusted) {
    struct Case {
        const char* what;
        void (*between)(MovingView& test);
        bool whole;  // the next frame must be a whole copy
    };
    const Case cases[] = {
        {"nothing in between", [](MovingView&) {}, false},
        {"a sprite added to the canvas", [](MovingView& t) { t.Draw(MaskedSprite, 130, 100); }, false},
        {"the canvas filled with another colour and drawn again",
         [](MovingView& t) {
             t.FillWhole(WHITENESS);
             t.Scatter(10, 5);
         },
         false},
        {"more ink than the list holds",
         [](MovingView& t) {
             for (int i = 0; i <= Ink::kMostRects; ++i) t.Draw(Box, (i * 37) % 300, (i * 11) % 230);
         },
         true},
        {"the client drawing on the window",
         [](MovingView& t) { PatBlt(t.window_.dc(), 10, 10, 30, 20, WHITENESS); }, true},
        {"a partial fill of the window",
         [](MovingView& t) {
             const RECT part{0, 0, 50, 50};
             FillRect(t.window_.dc(), &part, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
         },
         true},
        {"another bitmap copied onto the window",
         [](MovingView& t) { BitBlt(t.window_.dc(), 20, 20, kSpriteWidth, kSpriteHeight, t.sprite_.dc(), 0, 0, SRCCOPY); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillWhole(BLACKNESS);
        Scatter(30, 3);
        Frame(60, 50);
        Frame(58, 49);
        c.between(*this);
        const int64_t cost = Frame(55, 47);
        if (c.whole) {
            EXPECT_GE(cost, kWholeView);
        }
        Frame(50, 44);
    }
}

TEST_F(MovingView, AViewOfAnotherSizeIsCopiedWhole) {
    FillWhole(BLACKNESS);
    Scatter(30, 9);
    Frame(60, 50);
    EXPECT_GE(Frame(57, 48, kViewWidth - 10, kViewHeight), (kViewWidth - 10) * kViewHeight);
    Frame(55, 47, kViewWidth - 10, kViewHeight);
    Frame(52, 45);
}

TEST_F(MovingView, ACanvasNeverFilledWholeIsCopiedWhole) {
    PatBlt(canvas_.dc(), 0, 0, kCanvasWidth - 1, kCanvasHeight, BLACKNESS);
    PatBlt(reference_.dc(), 0, 0, kCanvasWidth - 1, kCanvasHeight, BLACKNESS);
    Scatter(5, 2);
    Frame(60, 50);
    EXPECT_EQ(Frame(59, 50), kWholeView);
}

// A canvas as large as a screen, which the display is given no copy of: each view of it goes to
// the window from the client's pixels, as the canvas's colour and the ink that lies in the view.
TEST(LargeCanvas, StaysInTheClientAndEachViewSendsWhatItsInkCovers) {
    constexpr int kW = 640, kH = 480, kViewW = 200, kViewH = 150;
    constexpr int64_t kView = int64_t{kViewW} * kViewH;
    TestBitmap canvas(kW, kH), window(kViewW, kViewH);
    auto windowMirror = GiveMirror(window);
    Surface& surface = SurfaceOf(canvas);
    uint32_t state = 5;
    auto boxes = [&](int count) {
        for (int i = 0; i < count; ++i) {
            state = state * 1103515245u + 12345u;
            const int x = static_cast<int>((state >> 8) % (kW - 12)), y = static_cast<int>((state >> 16) % (kH - 9));
            HBRUSH brush = CreateSolidBrush(RGB(x & 0xFF, y & 0xFF, 0x40 + i));
            const RECT box{x, y, x + 12, y + 9};
            FillRect(canvas.dc(), &box, brush);
            DeleteObject(brush);
        }
    };
    auto frame = [&](int x, int y) {
        const int64_t before = windowMirror->written;
        BitBlt(window.dc(), 0, 0, kViewW, kViewH, canvas.dc(), x, y, SRCCOPY);
        const Pixels all = canvas.Read();
        Pixels view;
        for (int row = 0; row < kViewH; ++row) {
            const auto start = all.begin() + static_cast<ptrdiff_t>(y + row) * kW + x;
            view.insert(view.end(), start, start + kViewW);
        }
        EXPECT_EQ(windowMirror->Part(0, 0, kViewW, kViewH), view) << "the view at (" << x << ", " << y << ")";
        return windowMirror->written - before;
    };
    PatBlt(canvas.dc(), 0, 0, kW, kH, BLACKNESS);
    boxes(60);
    EXPECT_LE(frame(100, 90), kView + 60 * 12 * 9) << "the first view: its colour, then its ink";
    int64_t moved = 0;
    for (int step = 1; step <= 40; ++step) moved += frame(100 + 3 * step, 90 + 2 * step);
    EXPECT_LT(moved, kView * 40 / 4) << "moves cost what the ink covers";
    boxes(Ink::kMostRects);
    EXPECT_FALSE(surface.ink.known);
    EXPECT_EQ(frame(230, 170), kView) << "ink no longer known: the whole view from the client";
    frame(231, 171);
    EXPECT_FALSE(surface.mirror || surface.mirrorRefused) << "the display was never asked for a copy of the canvas";
}

// The same window on a display that shows it at its own refresh: copies onto it are held until
// the back end sends them.
class HeldView : public MovingView {
public:
    bool Paced() const override { return true; }
    void SetUp() override {
        MovingView::SetUp();
        SurfaceOf(window_).Push();
    }

    // A frame that the display is not asked for yet; returns what the window must show for it.
    Pixels Hold(int x, int y) {
        const int64_t before = windowMirror_->written;
        BitBlt(window_.dc(), 0, 0, kViewWidth, kViewHeight, canvas_.dc(), x, y, SRCCOPY);
        EXPECT_EQ(windowMirror_->written, before) << "the display is not asked yet";
        EXPECT_TRUE(HoldsCopies());
        return View(x, y);
    }
    // What the display shows once the window's present has sent what the client drew on it.
    Pixels Shown() {
        SurfaceOf(window_).Push();
        return windowMirror_->Part(0, 0, kViewWidth, kViewHeight);
    }
    // The window's client pixels of the view, read back as the program reads them.
    Pixels ReadView() {
        const Pixels all = window_.Read();
        Pixels out;
        for (int row = 0; row < kViewHeight; ++row) {
            const auto start = all.begin() + static_cast<ptrdiff_t>(row) * window_.width();
            out.insert(out.end(), start, start + kViewWidth);
        }
        return out;
    }
    // `expected` with `rect` (in the view) made over by `paint`.
    template <typename Paint>
    static void Over(Pixels& expected, const RECT& rect, Paint paint) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                uint32_t& p = expected[static_cast<size_t>(y) * kViewWidth + x];
                p = paint(x - rect.left, y - rect.top, p);
            }
        }
    }
};

TEST_F(HeldView, OnlyTheLatestViewGoesAndTheFramesBetweenCostNothing) {
    FillWhole(BLACKNESS);
    Scatter(40, 1);
    Hold(100, 80);
    ASSERT_TRUE(SendHeldCopies());
    EXPECT_EQ(Shown(), View(100, 80));
    EXPECT_FALSE(HoldsCopies());
    // Twenty ticks between two refreshes.
    Pixels latest;
    for (int i = 1; i <= 20; ++i) latest = Hold(100 + 2 * i, 80 - i);
    const int64_t before = windowMirror_->written;
    ASSERT_TRUE(SendHeldCopies());
    EXPECT_EQ(Shown(), latest);
    EXPECT_EQ(ReadView(), latest);
    EXPECT_LT(windowMirror_->written - before, kWholeView / 2) << "one move over the ink, from the last view sent";
    EXPECT_FALSE(SendHeldCopies()) << "nothing is sent twice";
}

TEST_F(HeldView, WhateverCouldTellSendsTheHeldViewFirst) {
    struct Case {
        const char* what;
        // Does it after a held frame and makes `expected` what the window must show after it.
        void (*between)(HeldView& test, Pixels& expected);
    };
    const Case cases[] = {
        {"the client drawing on the source", [](HeldView& t, Pixels&) { t.Draw(MaskedSprite, 60, 50); }},
        {"a fill of part of the source in the display",
         [](HeldView& t, Pixels&) {
             const RECT part{50, 40, 120, 90};
             FillRect(t.canvas_.dc(), &part, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
         }},
        {"the source filled whole", [](HeldView& t, Pixels&) { PatBlt(t.canvas_.dc(), 0, 0, kCanvasWidth, kCanvasHeight, WHITENESS); }},
        {"a copy onto the source in the display",
         [](HeldView& t, Pixels&) {
             TestBitmap stamp(kSpriteWidth, kSpriteHeight, gdi_test::Pattern(kSpriteWidth, kSpriteHeight, 3));
             GiveMirror(stamp);
             const int64_t before = t.canvasMirror_->written;
             BitBlt(t.canvas_.dc(), 60, 50, kSpriteWidth, kSpriteHeight, stamp.dc(), 0, 0, SRCCOPY);
             EXPECT_GT(t.canvasMirror_->written, before) << "made in the display";
         }},
        {"the window read back", [](HeldView& t, Pixels& expected) { EXPECT_EQ(t.ReadView(), expected); }},
        {"the client drawing on the window",
         [](HeldView& t, Pixels& expected) {
             PatBlt(t.window_.dc(), 10, 10, 30, 20, DSTINVERT);
             Over(expected, RECT{10, 10, 40, 30}, [](int, int, uint32_t p) { return p ^ 0xFFFFFFu; });
         }},
        {"a fill of the window in the display",
         [](HeldView& t, Pixels& expected) {
             const RECT part{0, 0, 50, 50};
             FillRect(t.window_.dc(), &part, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
             Over(expected, part, [](int, int, uint32_t) { return 0x808080u; });
         }},
        {"another bitmap copied onto the window",
         [](HeldView& t, Pixels& expected) {
             BitBlt(t.window_.dc(), 20, 20, kSpriteWidth, kSpriteHeight, t.sprite_.dc(), 0, 0, SRCCOPY);
             const Pixels sprite = t.sprite_.Read();
             Over(expected, RECT{20, 20, 20 + kSpriteWidth, 20 + kSpriteHeight},
                  [&](int x, int y, uint32_t) { return sprite[static_cast<size_t>(y) * kSpriteWidth + x]; });
         }},
        {"the window copied onto another bitmap in the display",
         [](HeldView& t, Pixels& expected) {
             TestBitmap other(kViewWidth, kViewHeight);
             const auto mirror = GiveMirror(other);
             BitBlt(other.dc(), 0, 0, kViewWidth, kViewHeight, t.window_.dc(), 0, 0, SRCCOPY);
             EXPECT_EQ(mirror->Part(0, 0, kViewWidth, kViewHeight), expected);
             EXPECT_EQ(other.Read(), expected);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillWhole(BLACKNESS);
        Scatter(30, 3);
        Hold(60, 50);
        SendHeldCopies();
        Pixels expected = Hold(55, 47);
        c.between(*this, expected);
        SendHeldCopies();
        EXPECT_EQ(Shown(), expected);
        EXPECT_EQ(ReadView(), expected);
    }
}

TEST_F(HeldView, ASourceThatEndsSendsItsHeldViewFirst) {
    auto source = std::make_unique<TestBitmap>(kCanvasWidth, kCanvasHeight);
    GiveMirror(*source);
    PatBlt(source->dc(), 0, 0, kCanvasWidth, kCanvasHeight, BLACKNESS);
    BitBlt(source->dc(), 30, 30, kSpriteWidth, kSpriteHeight, sprite_.dc(), 0, 0, SRCCOPY);
    const Pixels all = source->Read();
    BitBlt(window_.dc(), 0, 0, kViewWidth, kViewHeight, source->dc(), 20, 25, SRCCOPY);
    ASSERT_TRUE(HoldsCopies());
    source.reset();
    EXPECT_FALSE(HoldsCopies());
    Pixels expected;
    for (int row = 0; row < kViewHeight; ++row) {
        const auto start = all.begin() + static_cast<ptrdiff_t>(25 + row) * kCanvasWidth + 20;
        expected.insert(expected.end(), start, start + kViewWidth);
    }
    EXPECT_EQ(Shown(), expected);
}

TEST_F(HeldView, AWindowThatEndsTakesItsHeldViewWithIt) {
    TestBitmap other(kViewWidth, kViewHeight);
    {
        TestBitmap window(kViewWidth, kViewHeight);
        GiveMirror(window, true);
        BitBlt(window.dc(), 0, 0, kViewWidth, kViewHeight, canvas_.dc(), 0, 0, SRCCOPY);
        ASSERT_TRUE(HoldsCopies());
    }
    EXPECT_FALSE(HoldsCopies());
    // The canvas is drawn on as ever.
    PatBlt(canvas_.dc(), 0, 0, kCanvasWidth, kCanvasHeight, WHITENESS);
    BitBlt(other.dc(), 0, 0, kViewWidth, kViewHeight, canvas_.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(other.Read(), Pixels(static_cast<size_t>(kViewWidth) * kViewHeight, 0xFFFFFFu));
}

// A sprite bouncing over a window, as the bouncer saver draws it: each tick copies the sprite to
// its new place and fills the strips it left. The same ticks drawn by the client alone give the
// reference.
class BouncingSprite : public HeldView {
public:
    static constexpr int kWidth = kViewWidth + 20, kHeight = kViewHeight + 20;

    void SetUp() override {
        HeldView::SetUp();
        // The program never reads its sprite: the reference draws its own.
        GiveMirror(sprite_);
        PatBlt(window_.dc(), 0, 0, kWidth, kHeight, BLACKNESS);
        PatBlt(reference_.dc(), 0, 0, kWidth, kHeight, BLACKNESS);
        SendHeldCopies();
        SurfaceOf(window_).Push();
    }
    // The sprite at (x, y), from (lastX_, lastY_); the strips are black, or `strip` where given.
    void Tick(int x, int y, HBRUSH strip = nullptr) {
        const HBRUSH brush = strip != nullptr ? strip : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        const RECT columns = x > lastX_ ? RECT{lastX_, lastY_, x, lastY_ + kSpriteHeight}
                                        : RECT{x + kSpriteWidth, lastY_, lastX_ + kSpriteWidth, lastY_ + kSpriteHeight};
        const RECT rows = y > lastY_ ? RECT{lastX_, lastY_, lastX_ + kSpriteWidth, y}
                                     : RECT{lastX_, y + kSpriteHeight, lastX_ + kSpriteWidth, lastY_ + kSpriteHeight};
        for (const TestBitmap* target : {&window_, &reference_}) {
            const TestBitmap& sprite = target == &window_ ? sprite_ : referenceSprite_;
            BitBlt(target->dc(), x, y, kSpriteWidth, kSpriteHeight, sprite.dc(), 0, 0, SRCCOPY);
            FillRect(target->dc(), &columns, brush);
            FillRect(target->dc(), &rows, brush);
        }
        lastX_ = x;
        lastY_ = y;
    }
    Pixels Screen() { return windowMirror_->Part(0, 0, kWidth, kHeight); }
    Pixels Reference() const {
        const Pixels all = reference_.Read();
        Pixels out;
        for (int row = 0; row < kHeight; ++row) {
            const auto start = all.begin() + static_cast<ptrdiff_t>(row) * kCanvasWidth;
            out.insert(out.end(), start, start + kWidth);
        }
        return out;
    }

    TestBitmap referenceSprite_{kSpriteWidth, kSpriteHeight, gdi_test::Pattern(kSpriteWidth, kSpriteHeight, 7)};
    int lastX_ = 0, lastY_ = 0;
};

TEST_F(BouncingSprite, TicksBetweenRefreshesAreHeldAndSentOnceAsTheClientWouldDrawThem) {
    int x = 0, y = 0, dx = 3, dy = 2;
    for (int refresh = 0; refresh < 12; ++refresh) {
        const int64_t before = windowMirror_->written;
        // One to three ticks a refresh, as a 10 ms timer gives at 60 Hz.
        for (int tick = 0; tick <= refresh % 3; ++tick) {
            if (x + dx < 0 || x + dx + kSpriteWidth > kWidth) dx = -dx;
            if (y + dy < 0 || y + dy + kSpriteHeight > kHeight) dy = -dy;
            x += dx;
            y += dy;
            Tick(x, y);
            EXPECT_EQ(windowMirror_->written, before) << "the display is asked for nothing before the refresh";
            EXPECT_TRUE(HoldsCopies());
        }
        ASSERT_TRUE(SendHeldCopies());
        EXPECT_GT(windowMirror_->written, before);
        EXPECT_EQ(Screen(), Reference()) << "after refresh " << refresh;
        EXPECT_FALSE(SendHeldCopies()) << "nothing is sent twice";
    }
    EXPECT_EQ(window_.Read(), Reference()) << "read back as the program reads it";
}

TEST_F(BouncingSprite, HeldDrawingGoesInTheOrderItWasAskedFor) {
    Tick(10, 10);
    // A strip over the sprite's new place, then the sprite again over part of it.
    const RECT over{12, 8, 20, 30};
    for (const TestBitmap* target : {&window_, &reference_}) {
        FillRect(target->dc(), &over, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    Tick(14, 12, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SendHeldCopies();
    EXPECT_EQ(Screen(), Reference());
}

TEST_F(BouncingSprite, DrawingThatLaterDrawingCoversIsNeverSent) {
    for (int i = 1; i <= 8; ++i) Tick(4 * i, 3 * i);
    const int64_t before = windowMirror_->written;
    for (const TestBitmap* target : {&window_, &reference_}) PatBlt(target->dc(), 0, 0, kWidth, kHeight, WHITENESS);
    Tick(50, 40);
    SendHeldCopies();
    EXPECT_EQ(Screen(), Reference());
    const int64_t whole = int64_t{kWidth} * kHeight;
    EXPECT_LE(windowMirror_->written - before, whole + 4 * kSpriteWidth * kSpriteHeight)
        << "only the fill of the whole window and the tick after it (a sprite and two strips)";
}

TEST_F(BouncingSprite, APlaceThatLaterPlacesAndTrailsCoverTogetherIsNeverSent) {
    Tick(10, 10);
    SendHeldCopies();
    // Three ticks in one refresh: each sprite but the last lies under the next one and its strips.
    const int64_t before = windowMirror_->written;
    for (int i = 1; i <= 3; ++i) Tick(10 + 3 * i, 10 + 2 * i);
    SendHeldCopies();
    EXPECT_EQ(Screen(), Reference());
    const int64_t strips = 3 * (3 * kSpriteHeight + kSpriteWidth * 2);
    EXPECT_EQ(windowMirror_->written - before, kSpriteWidth * kSpriteHeight + strips)
        << "one sprite and the strips of each tick";
    // A strip that a later one and the sprite cover only in part stays.
    Tick(40, 30);
    Tick(42, 29);
    SendHeldCopies();
    EXPECT_EQ(Screen(), Reference());
}

TEST_F(BouncingSprite, DrawingHeldOntoOneSurfaceIsBounded) {
    const int64_t before = windowMirror_->written;
    for (int i = 1; i <= 40; ++i) Tick(2 * i, i);
    EXPECT_GT(windowMirror_->written, before) << "the earliest went without waiting for the refresh";
    SendHeldCopies();
    EXPECT_EQ(Screen(), Reference());
}

TEST_F(BouncingSprite, TextOnAnOpaqueBoxOverEachTickGoesAfterItAtTheRefreshWithNothingReadBack) {
    // A frame rate drawn over every tick: sent before the refresh, or before the box's fill, the
    // text would be lost under the tick's copy or the fill until the next tick drew it again.
    for (int i = 1; i <= 4; ++i) {
        Tick(6 * i, 4 * i);
        const int64_t written = windowMirror_->written, readBack = windowMirror_->readBack;
        for (const TestBitmap* target : {&window_, &reference_}) {
            SetBkMode(target->dc(), OPAQUE);
            SetBkColor(target->dc(), RGB(0, 0, 0));
            SetTextColor(target->dc(), RGB(255, 255, 255));
            const wchar_t text[] = L"9.9 fps";
            TextOutW(target->dc(), 2 * i, kHeight - 20, text, 7);
        }
        EXPECT_EQ(windowMirror_->written, written) << "the display is asked for nothing before the refresh";
        EXPECT_EQ(windowMirror_->readBack, readBack) << "the client holds the box it draws the text on";
        if (i % 2 == 0) continue;  // two ticks in one refresh
        ASSERT_TRUE(SendHeldCopies());
        EXPECT_EQ(Screen(), Reference()) << "after tick " << i;
    }
    SendHeldCopies();
    EXPECT_EQ(Screen(), Reference());
    EXPECT_EQ(window_.Read(), Reference()) << "read back as the program reads it";
}

TEST_F(BouncingSprite, StripsWhereTheDisplayIsAheadAreLeftToItAndReadBackExact) {
    Tick(10, 10);
    SendHeldCopies();
    // The sprite went to the display alone: the client's pixels there are stale, whatever they hold.
    Surface& window = SurfaceOf(window_);
    ASSERT_TRUE(Contains(window.mirrorAhead, RECT{10, 10, 10 + kSpriteWidth, 10 + kSpriteHeight}));
    constexpr uint32_t kStale = 0xABCDEF;
    for (int y = 10; y < 10 + kSpriteHeight; ++y) std::fill_n(window.Row(y) + 10, kSpriteWidth, kStale);
    Tick(14, 12);  // its strips lie where the sprite was
    EXPECT_EQ(window.Row(10)[11], kStale) << "the client drew a strip the display draws anyway";
    SendHeldCopies();
    EXPECT_EQ(Screen(), Reference());
    EXPECT_EQ(window_.Read(), Reference()) << "read back as the program reads it";
}

TEST_F(BouncingSprite, AFillTheDisplayCannotMakeLeavesTheClientToMakeTheRestInOrder) {
    Tick(10, 10);
    const RECT over{12, 8, 20, 30};
    for (const TestBitmap* target : {&window_, &reference_}) {
        FillRect(target->dc(), &over, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    Tick(14, 12);
    windowMirror_->failFills = true;
    SendHeldCopies();
    windowMirror_->failFills = false;
    EXPECT_EQ(window_.Read(), Reference());
    SurfaceOf(window_).Push();
    EXPECT_EQ(Screen(), Reference());
}

// Client memory that the display reads in place: before the client writes any, the display's
// uploads still to read it have done so.
class LateReads final : public platform::PixelMemory {
public:
    void* Allocate(size_t) override { return nullptr; }
    bool Free(void*) override { return false; }
    void AwaitReads(const void* block) override {
        for (MemoryMirror* mirror : mirrors) mirror->Finish(block);
    }
    std::vector<MemoryMirror*> mirrors;
};

// A canvas that a timer draws on every tick, the sprite stretched into a square growing from the
// centre, and copies whole to a window after each drawing, as the zoom saver does: the canvas is
// drawn on between any two copies. The display reads uploads late. The same ticks drawn by the
// client alone, on a canvas and a window of its own, give the reference. The canvas is as large
// as a screen, and the display holds a copy of it or none; without one, the display repeats the
// square's rows that the client made once each, or cannot and the client writes them all.
enum class Zoomed { CanvasHeldByTheDisplay, RowsRepeatedByTheDisplay, RowsWrittenByTheClient };

class ZoomingCanvas : public testing::TestWithParam<Zoomed> {
public:
    static constexpr int kWidth = 640, kHeight = 480, kStep = 10;
    static constexpr int kWindowWidth = kWidth + 12, kWindowHeight = kHeight + 8;
    static constexpr int64_t kWholeCanvas = int64_t{kWidth} * kHeight;

    bool CanvasMirrored() const { return GetParam() == Zoomed::CanvasHeldByTheDisplay; }
    bool DisplayRepeatsRows() const { return GetParam() == Zoomed::RowsRepeatedByTheDisplay; }
    void WatchMirrors() {
        lateReads_.mirrors = {windowMirror_.get()};
        if (canvasMirror_) lateReads_.mirrors.push_back(canvasMirror_.get());
    }

    void SetUp() override {
        platform::SetPixelMemory(&lateReads_);
        if (CanvasMirrored()) {
            canvasMirror_ = GiveMirror(canvas_);
            canvasMirror_->lateReads = true;
        }
        windowMirror_ = GiveMirror(window_, true);
        windowMirror_->lateReads = true;
        windowMirror_->refuseRows = !DisplayRepeatsRows();
        WatchMirrors();
        sprite_.Fill(gdi_test::Pattern(kSpriteWidth, kSpriteHeight, 11));
        for (const TestBitmap* window : {&window_, &referenceWindow_}) {
            PatBlt(window->dc(), 0, 0, kWindowWidth, kWindowHeight, BLACKNESS);
        }
        SurfaceOf(window_).Push();
        lastSent_ = Screen();
    }
    void TearDown() override {
        SendHeldCopies();
        platform::SetPixelMemory(nullptr);
    }

    // The tick's drawing on the canvas: the screen cleared first at the start of each growth.
    void Draw() {
        for (const TestBitmap* canvas : {&canvas_, &referenceCanvas_}) {
            if (clearPending_) PatBlt(canvas->dc(), 0, 0, kWidth, kHeight, BLACKNESS);
            StretchBlt(canvas->dc(), kWidth / 2 - half_, kHeight / 2 - half_, 2 * half_, 2 * half_, sprite_.dc(), 0, 0,
                       kSpriteWidth, kSpriteHeight, SRCCOPY);
        }
        cleared_ = cleared_ || clearPending_;
        folded_ = folded_ || 2 * half_ < kSpriteWidth;
        clearPending_ = false;
        square_ = int64_t{2 * half_} * std::min(2 * half_, kHeight);
        if ((half_ += kStep) > kWidth / 2) {
            half_ = 1;
            clearPending_ = true;
        }
    }
    // The tick's copy of the whole canvas to the window.
    void Copy() {
        BitBlt(window_.dc(), 0, 0, kWidth, kHeight, canvas_.dc(), 0, 0, SRCCOPY);
        BitBlt(referenceWindow_.dc(), 0, 0, kWidth, kHeight, referenceCanvas_.dc(), 0, 0, SRCCOPY);
    }
    void Tick() {
        Draw();
        Copy();
    }
    // The next tick starts a new growth, whose squares stay clear of the canvas's corners a while.
    void Restart() {
        half_ = 1;
        clearPending_ = true;
    }
    // Sends what is held, as the back end does at a refresh; returns what the display wrote.
    int64_t Refresh() {
        const int64_t before = windowMirror_->written;
        SendHeldCopies();
        lastSent_ = Reference();
        cleared_ = false;
        return windowMirror_->written - before;
    }
    // Refreshes of one to three ticks each, each refresh checked. The first may have to send the
    // whole canvas again, when the window's view was lost before it.
    void Run(int refreshes) {
        for (int refresh = 0; refresh < refreshes; ++refresh) {
            const int64_t before = windowMirror_->written;
            const auto& canvasPixels = SurfaceOf(canvas_).pixels;
            const Pixels drawn(canvasPixels.begin(), canvasPixels.end());
            folded_ = false;
            for (int tick = 0; tick <= (refresh + ticks_++) % 3; ++tick) {
                Tick();
                EXPECT_EQ(windowMirror_->written, before) << "the display is asked for nothing before the refresh";
                EXPECT_TRUE(HoldsCopies());
            }
            // A square smaller than the sprite folds its pixels: that stretch is made at once.
            if (!CanvasMirrored() && refresh > 0 && !folded_) {
                EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), canvasPixels.begin()))
                    << "the canvas is drawn only when the refresh sends it";
            }
            // What the last refresh sent, looked at only after the client has drawn again: the
            // display may have read none of its pixels until now.
            EXPECT_EQ(Screen(), lastSent_) << "before refresh " << refresh;
            const bool whole = cleared_ || refresh == 0;
            const int64_t sent = Refresh();
            // A whole copy from the client alone is the canvas's colour and its ink, which may hold
            // a stamp that a case left on the canvas as well as the square.
            const int64_t stamp = CanvasMirrored() ? 0 : kSpriteWidth * kSpriteHeight;
            EXPECT_LE(sent, square_ + (whole ? kWholeCanvas + stamp : 0)) << "one upload of the latest square";
            EXPECT_FALSE(SendHeldCopies()) << "nothing is sent twice";
        }
        EXPECT_EQ(Screen(), lastSent_) << "after the last refresh";
    }

    Pixels Screen() { return windowMirror_->Part(0, 0, kWindowWidth, kWindowHeight); }
    Pixels Reference() const { return referenceWindow_.Read(); }

    LateReads lateReads_;
    TestBitmap canvas_{kWidth, kHeight};
    TestBitmap window_{kWindowWidth, kWindowHeight};
    TestBitmap referenceCanvas_{kWidth, kHeight};
    TestBitmap referenceWindow_{kWindowWidth, kWindowHeight};
    TestBitmap sprite_{kSpriteWidth, kSpriteHeight};
    std::shared_ptr<MemoryMirror> canvasMirror_, windowMirror_;
    int half_ = 1;
    bool clearPending_ = true;
    bool cleared_ = false;
    bool folded_ = false;
    int64_t square_ = 0;
    int ticks_ = 0;
    Pixels lastSent_;
};

TEST_P(ZoomingCanvas, TicksBetweenRefreshesAreHeldAndEachRefreshSendsTheLatestSquareOnce) {
    // Past the end of a growth and the clear that starts the next.
    Run(50);
    EXPECT_EQ(window_.Read(), Reference()) << "read back as the program reads it";
    EXPECT_EQ(windowMirror_->rowsRepeated > 0, DisplayRepeatsRows());
}

// The squares whose rows the display repeated are still the canvas's own: read, it has them whole.
TEST_P(ZoomingCanvas, TheCanvasReadAfterItsRowsWereRepeatedIsExact) {
    Run(6);
    EXPECT_EQ(canvas_.Read(), referenceCanvas_.Read());
    Run(3);
    EXPECT_EQ(window_.Read(), Reference());
}

TEST_P(ZoomingCanvas, EachWayTheWindowLosesWhatIsHeldLeavesItsPixelsExact) {
    struct Case {
        const char* what;
        void (*between)(ZoomingCanvas& test);
    };
    const Case cases[] = {
        {"the window read back between two ticks",
         [](ZoomingCanvas& t) {
             t.Tick();
             EXPECT_EQ(t.window_.Read(), t.Reference());
             t.Tick();
         }},
        {"an exposure",
         [](ZoomingCanvas& t) {
             t.Tick();
             // As the back end answers one: what is held goes, the view is forgotten, and the
             // window erases what only the display held.
             Surface& window = SurfaceOf(t.window_);
             SendHeldCopiesOf(window);
             EXPECT_EQ(t.Screen(), t.Reference());
             window.view = MirrorView{};
             window.mirrorAhead = RECT{};
             for (const TestBitmap* w : {&t.window_, &t.referenceWindow_}) {
                 PatBlt(w->dc(), 0, 0, kWindowWidth, kWindowHeight, BLACKNESS);
             }
             t.Tick();
         }},
        {"a resize",
         [](ZoomingCanvas& t) {
             t.Tick();
             // The window's pixels move to a surface of their own, which shows no view.
             Surface& window = SurfaceOf(t.window_);
             SendHeldCopiesOf(window);
             window.Fetch();
             window.view = MirrorView{};
             t.windowMirror_ = GiveMirror(t.window_, true);
             t.windowMirror_->lateReads = true;
             t.windowMirror_->refuseRows = !t.DisplayRepeatsRows();
             t.WatchMirrors();
             window.Push();
             t.Tick();
         }},
        {"the display failing the uploads of a refresh, over a view it copied itself",
         [](ZoomingCanvas& t) {
             SurfaceOf(t.window_).view = MirrorView{};
             t.Tick();
             t.Refresh();
             EXPECT_FALSE(IsRectEmpty(&SurfaceOf(t.window_).mirrorAhead)) << "the whole copy made in the display";
             // The upload of a copy the client made, over pixels that only the display holds.
             t.Tick();
             t.Draw();
             t.windowMirror_->failUploads = true;
             t.Refresh();
             t.windowMirror_->failUploads = false;
             EXPECT_EQ(t.window_.Read(), t.Reference());
             SurfaceOf(t.window_).Push();
             EXPECT_EQ(t.Screen(), t.Reference());
             for (int ticks = 1; ticks <= 3; ++ticks) {
                 for (int i = 0; i < ticks; ++i) t.Tick();
                 t.windowMirror_->failUploads = true;
                 t.Refresh();
                 t.windowMirror_->failUploads = false;
                 EXPECT_EQ(t.window_.Read(), t.Reference()) << ticks << " ticks";
                 SurfaceOf(t.window_).Push();  // the window's present
                 EXPECT_EQ(t.Screen(), t.Reference()) << ticks << " ticks";
             }
         }},
        {"a refresh between a tick's drawing and its copy, which sends the window's own pixels",
         [](ZoomingCanvas& t) {
             t.Tick();
             t.Draw();
             t.Refresh();
             t.Copy();
             t.Draw();
             EXPECT_EQ(t.Screen(), t.lastSent_) << "the window's pixels as they were when sent";
             t.Copy();
         }},
        {"the canvas changed less than before and copied again",
         [](ZoomingCanvas& t) {
             t.Tick();
             for (const TestBitmap* canvas : {&t.canvas_, &t.referenceCanvas_}) {
                 PatBlt(canvas->dc(), 2, 2, 5, 4, DSTINVERT);
             }
             t.Copy();
         }},
        {"a copy onto the canvas in the display, outside the square",
         [](ZoomingCanvas& t) {
             t.Restart();
             t.Tick();
             TestBitmap stamp(kSpriteWidth, kSpriteHeight, gdi_test::Pattern(kSpriteWidth, kSpriteHeight, 5));
             GiveMirror(stamp);
             for (const TestBitmap* canvas : {&t.canvas_, &t.referenceCanvas_}) {
                 BitBlt(canvas->dc(), 0, 0, kSpriteWidth, kSpriteHeight, stamp.dc(), 0, 0, SRCCOPY);
             }
             EXPECT_EQ(IsRectEmpty(&SurfaceOf(t.canvas_).mirrorAhead), !t.CanvasMirrored()) << "made in the display";
             t.Copy();
             t.Tick();
         }},
        {"a fill of the window over the square, then the canvas drawn on",
         [](ZoomingCanvas& t) {
             t.Tick();
             const RECT part{kWidth / 2 - 4, kHeight / 2 - 4, kWidth / 2 + 4, kHeight / 2 + 4};
             for (const TestBitmap* w : {&t.window_, &t.referenceWindow_}) {
                 FillRect(w->dc(), &part, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
             }
             t.Draw();
         }},
        {"a fill of the window that the next copy covers only in part, then the canvas drawn on",
         [](ZoomingCanvas& t) {
             t.Restart();
             t.Tick();
             t.Draw();
             const RECT part{kWidth - 10, 5, kWindowWidth, 20};
             for (const TestBitmap* w : {&t.window_, &t.referenceWindow_}) {
                 FillRect(w->dc(), &part, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
             }
             t.Copy();
             t.Draw();
         }},
        {"a fill of the window that the next copy covers, on pixels read back",
         [](ZoomingCanvas& t) {
             t.Restart();
             t.Draw();
             EXPECT_EQ(t.window_.Read(), t.Reference());
             t.Copy();
             t.Draw();
             const RECT part{3, 3, 12, 12};
             for (const TestBitmap* w : {&t.window_, &t.referenceWindow_}) {
                 FillRect(w->dc(), &part, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
             }
             t.Copy();
         }},
        {"the window copied onto another bitmap in the display, before and after its view was lost",
         [](ZoomingCanvas& t) {
             TestBitmap other(kWindowWidth, kWindowHeight);
             GiveMirror(other);
             t.Restart();
             t.Tick();
             // Grey where the squares are not yet: a whole copy of the canvas makes it black again.
             const RECT corner{2, 2, 10, 10};
             for (const TestBitmap* w : {&t.window_, &t.referenceWindow_}) {
                 FillRect(w->dc(), &corner, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
             }
             BitBlt(other.dc(), 0, 0, kWindowWidth, kWindowHeight, t.window_.dc(), 0, 0, SRCCOPY);
             EXPECT_EQ(other.Read(), t.Reference());
             t.Tick();
             t.Tick();
             t.Draw();
             BitBlt(other.dc(), 0, 0, kWindowWidth, kWindowHeight, t.window_.dc(), 0, 0, SRCCOPY);
             EXPECT_EQ(other.Read(), t.Reference());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run(4);
        c.between(*this);
        Refresh();
        EXPECT_EQ(Screen(), Reference());
        EXPECT_EQ(window_.Read(), Reference());
        Run(4);
    }
}

INSTANTIATE_TEST_SUITE_P(DisplayCopy, ZoomingCanvas,
                         testing::Values(Zoomed::CanvasHeldByTheDisplay, Zoomed::RowsRepeatedByTheDisplay,
                                         Zoomed::RowsWrittenByTheClient),
                         [](const testing::TestParamInfo<Zoomed>& info) {
                             switch (info.param) {
                             case Zoomed::CanvasHeldByTheDisplay: return "HeldByTheDisplay";
                             case Zoomed::RowsRepeatedByTheDisplay: return "InTheClientAloneRowsRepeatedByTheDisplay";
                             case Zoomed::RowsWrittenByTheClient: return "InTheClientAlone";
                             }
                             return "";
                         });

}  // namespace
