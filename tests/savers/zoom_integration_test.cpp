// KOPARU2 run whole on the headless back end: the growing square on screen, and the dialog.
#include <gtest/gtest.h>

#include <map>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "savers/zoom/zoom_settings.h"
#include "savers/zoom/zoom_state.h"
#include "shell/shell.h"
#include "tests/support/saver_run.h"

namespace {

const char kSection[] = "ScreenSaver.KOPARU2";

class ZoomRun : public testing::Test {
protected:
    void Begin(const char16_t* commandLine, int width = 640, int height = 480) {
        zoomState = ZoomState{};
        saverSettings = SaverSettings{};
        BeginSaverRun(commandLine, width, height);
    }
};

// The sprite stretched into a side x side square, as the platform's StretchBlt draws it.
Pixels Stretched(HBITMAP sprite, int side) {
    HDC screen = GetDC(nullptr);
    HDC source = CreateCompatibleDC(screen);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP square = CreateCompatibleBitmap(screen, side, side);
    HGDIOBJ oldSource = SelectObject(source, sprite);
    HGDIOBJ oldTarget = SelectObject(target, square);
    StretchBlt(target, 0, 0, side, side, source, 0, 0, 82, 103, SRCCOPY);
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
    Pixels result = ReadBitmap(square);
    DeleteObject(square);
    DeleteDC(source);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
    return result;
}

struct Square {
    int left, top, side;
};

// Black outside the square (and outside `inner`, which an earlier square may still cover).
int PixelsOffSquare(const Pixels& screen, const Pixels& stretched, Square square) {
    int wrong = 0;
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            int sx = x - square.left, sy = y - square.top;
            bool inside = sx >= 0 && sy >= 0 && sx < square.side && sy < square.side;
            wrong += screen.At(x, y) != (inside ? stretched.At(sx, sy) : 0u);
        }
    }
    return wrong;
}

TEST_F(ZoomRun, TheCycleFollowsTheWorkedExampleOnScreen) {
    Begin(u"KOPARU2 /s");
    const std::map<unsigned, Square> squares = {
        {1, {319, 239, 2}}, {2, {318, 238, 4}}, {3, {317, 237, 6}}, {320, {0, -80, 640}}, {321, {319, 239, 2}},
    };
    const std::map<unsigned, std::pair<int, int>> stateAfter = {{1, {2, 0}}, {2, {3, 0}}, {3, {4, 0}},
                                                                {319, {320, 0}}, {320, {1, 1}}, {321, {2, 0}}};
    std::map<unsigned, Pixels> frames;
    std::map<unsigned, std::pair<int, int>> seen;
    headless::OnIdle([&] {
        unsigned tick = headless::TimerMessages();
        if (squares.count(tick) && !frames.count(tick)) frames[tick] = ReadScreen();
        if (stateAfter.count(tick)) seen[tick] = {zoomState.halfSize, zoomState.clearPending};
        if (tick == 321) headless::PressKey(VK_SPACE);
    });
    EXPECT_EQ(RunShell(), 0);
    for (const auto& [tick, state] : stateAfter) EXPECT_EQ(seen[tick], state) << tick;
    // Ticks 1 to 3 grow from a cleared screen: each square covers the one before.
    for (const auto& [tick, square] : squares) {
        ASSERT_TRUE(frames.count(tick)) << tick;
        zoomState.sprite = LoadBitmapA(shellState.instance, "KOPARUDIB");
        Pixels stretched = Stretched(zoomState.sprite, square.side);
        DeleteObject(zoomState.sprite);
        EXPECT_EQ(PixelsOffSquare(frames[tick], stretched, square), 0) << "tick " << tick;
    }
    EXPECT_EQ(PlatformLiveGdiObjects(), 0u);
    EXPECT_EQ(PlatformLiveDeviceContexts(), 0u);
}

TEST_F(ZoomRun, AnOddWidthLeavesTheRightmostColumnBlack) {
    Begin(u"KOPARU2 /s", 101, 61);
    Pixels largest;
    headless::OnIdle([&] {
        if (headless::TimerMessages() == 50 && largest.data.empty()) {
            largest = ReadScreen();
            headless::PressKey(VK_SPACE);
        }
    });
    EXPECT_EQ(RunShell(), 0);
    ASSERT_EQ(largest.width, 101);
    bool drawnLeft = false;
    for (int y = 0; y < largest.height; ++y) {
        EXPECT_EQ(largest.At(100, y), 0u) << y;
        drawnLeft |= largest.At(99, y) != 0;
    }
    EXPECT_TRUE(drawnLeft);
}

TEST_F(ZoomRun, TheDialogWritesTheSpeedAndPasswordFlag) {
    Begin(u"KOPARU2 /c");
    WriteProfileFile(std::string("[") + kSection + "]\nPWProtected=1\n");
    UINT shown = 1;
    headless::At(100, [&] {
        HWND dialog = GetActiveWindow();
        shown = GetDlgItemInt(dialog, 101, nullptr, FALSE);
        SetDlgItemTextW(dialog, 101, L"65536");
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(RunShell(), 1);
    EXPECT_EQ(shown, 0u);
    EXPECT_EQ(ProfileValue(kSection, "コパルーの速度"), "0");
    EXPECT_EQ(ProfileValue(kSection, "PWProtected"), "0");

    Begin(u"KOPARU2 /c");
    headless::At(100, [] {
        SetDlgItemTextW(GetActiveWindow(), 101, L"");
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(RunShell(), 1);
    EXPECT_EQ(ProfileValue(kSection, "コパルーの速度"), "0");
}

// OK adds the speed after the password flag the section has and then edits the flag in place:
// the file byte for byte.
TEST_F(ZoomRun, OkWritesTheseBytesInThisOrder) {
    Begin(u"KOPARU2 /c");
    WriteProfileFile(std::string("[Other]\r\nk=1\r\n[") + kSection + "]\r\nPWProtected = 1\r\n");
    headless::At(100, [&] {
        SetDlgItemTextW(GetActiveWindow(), 101, L"250");
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(RunShell(), 1);
    EXPECT_EQ(ReadProfileFile(),
              std::string("[Other]\r\nk=1\r\n[") + kSection + "]\r\nPWProtected=0\r\nコパルーの速度=250\r\n");
}

// A screen that shrinks and then grows: after each change the square grows afresh from the new
// centre up to the new width, as a run started at that size draws it, clipped to the new height.
TEST_F(ZoomRun, AResizedScreenRestartsTheGrowthAtItsNewSize) {
    ExpectResizesDrawAsFreshRuns([this](int width, int height) { Begin(u"KOPARU2 /s", width, height); },
                                 {{640, 480}, {320, 200}, {800, 600}}, {1, 2, 3, 150, 170});
}

}  // namespace
