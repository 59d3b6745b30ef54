// KOPARUII run whole on the headless back end: the sprite's path on screen, and the dialog.
#include <gtest/gtest.h>

#include <map>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "savers/bouncer/bouncer_settings.h"
#include "savers/bouncer/bouncer_state.h"
#include "shell/shell.h"
#include "tests/support/saver_run.h"

namespace {

const char kSection[] = "ScreenSaver.KOPARUII";

class BouncerRun : public testing::Test {
protected:
    void Begin(const char16_t* commandLine, int width = 640, int height = 480) {
        bouncerState = BouncerState{};
        saverSettings = SaverSettings{};
        BeginSaverRun(commandLine, width, height);
    }
};

// After every tick the screen is black but for the sprite at its place, clipped to the screen.
int PixelsOffFrom(const Pixels& screen, const Pixels& sprite, int posX, int posY) {
    int wrong = 0;
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            int sx = x - posX, sy = y - posY;
            bool onSprite = sx >= 0 && sy >= 0 && sx < sprite.width && sy < sprite.height;
            wrong += screen.At(x, y) != (onSprite ? sprite.At(sx, sy) : 0u);
        }
    }
    return wrong;
}

TEST_F(BouncerRun, TheSpriteFollowsTheWorkedExampleAndLeavesNoTrail) {
    Begin(u"KOPARUII /s");
    const std::map<unsigned, std::pair<int, int>> places = {
        {1, {26, 28}}, {25, {362, 388}}, {39, {558, 178}}, {40, {572, 163}}, {41, {558, 148}}, {51, {418, -2}},
    };
    Pixels sprite;
    std::map<unsigned, Pixels> frames;
    headless::OnIdle([&] {
        unsigned tick = headless::TimerMessages();
        if (sprite.data.empty()) sprite = ReadBitmap(bouncerState.sprite);
        if (places.count(tick) && !frames.count(tick)) frames[tick] = ReadScreen();
        if (tick == 51) headless::PressKey(VK_SPACE);
    });
    EXPECT_EQ(RunShell(), 0);
    ASSERT_EQ(sprite.width, 82);
    for (const auto& [tick, place] : places) {
        ASSERT_TRUE(frames.count(tick)) << tick;
        EXPECT_EQ(PixelsOffFrom(frames[tick], sprite, place.first, place.second), 0) << "tick " << tick;
    }
    EXPECT_EQ(PlatformLiveGdiObjects(), 0u);
    EXPECT_EQ(PlatformLiveDeviceContexts(), 0u);
}

TEST_F(BouncerRun, NothingIsDrawnBeforeTheFirstTick) {
    // A period of 65.5 seconds: the first minute shows only the erased black window.
    Begin(u"KOPARUII /s");
    WriteProfileFile(std::string("[") + kSection + "]\nコパルーの速度=65535\n");
    headless::At(60000, [] {
        Pixels screen = ReadScreen();
        for (uint32_t p : screen.data) ASSERT_EQ(p, 0u);
        headless::PressKey(VK_SPACE);
    });
    EXPECT_EQ(RunShell(), 0);
    EXPECT_EQ(headless::TimerMessages(), 0u);
}

TEST_F(BouncerRun, TheDialogShowsTheDefaultsAndWritesWhatWasTyped) {
    Begin(u"KOPARUII /c");
    std::vector<int> shown;
    headless::At(100, [&] {
        HWND dialog = GetActiveWindow();
        for (int id : {105, 107, 108, 109, 110}) shown.push_back(static_cast<int>(GetDlgItemInt(dialog, id, nullptr, TRUE)));
        SetDlgItemTextW(dialog, 105, L"-5");
        SetDlgItemTextW(dialog, 107, L"");
        SetDlgItemTextW(dialog, 109, L"-5");
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(RunShell(), 1);
    EXPECT_EQ(shown, (std::vector<int>{10, 12, 13, 14, 15}));
    EXPECT_EQ(ProfileValue(kSection, "コパルーの速度"), "0");
    EXPECT_EQ(ProfileValue(kSection, "x座標"), "0");
    EXPECT_EQ(ProfileValue(kSection, "y座標"), "13");
    EXPECT_EQ(ProfileValue(kSection, "x速度"), "4294967291");
    EXPECT_EQ(ProfileValue(kSection, "y速度"), "15");
    EXPECT_EQ(ProfileValue(kSection, "PWProtected"), "0");

    // The next run reads -5 back and starts moving left.
    Begin(u"KOPARUII /c");
    int velocity = 0;
    headless::At(100, [&] {
        velocity = static_cast<int>(GetDlgItemInt(GetActiveWindow(), 109, nullptr, TRUE));
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(RunShell(), 1);
    EXPECT_EQ(velocity, -5);
}

TEST_F(BouncerRun, SpeedWrapsAndFieldsWithoutAutoScrollTakeOnlyWhatFits) {
    Begin(u"KOPARUII /c");
    WriteProfileFile(std::string("[") + kSection + "]\nコパルーの速度=65536\nPWProtected=1\n");
    UINT shownSpeed = 1;
    headless::At(100, [&] {
        HWND dialog = GetActiveWindow();
        shownSpeed = GetDlgItemInt(dialog, 105, nullptr, FALSE);
        // Tab to the X position field and type more digits than its width holds.
        headless::PressKey(VK_TAB);
        headless::PressKey(VK_END);
        headless::PressKey(VK_BACK);
        headless::PressKey(VK_BACK);
        headless::TypeText(u"123456789012345");
    });
    headless::At(200, [&] {
        HWND dialog = GetActiveWindow();
        WCHAR text[64] = {};
        int length = GetDlgItemTextW(dialog, 107, text, 64);
        EXPECT_GT(length, 0);
        EXPECT_LT(length, 15);
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(RunShell(), 1);
    EXPECT_EQ(shownSpeed, 0u);
    EXPECT_EQ(ProfileValue(kSection, "PWProtected"), "0");
    EXPECT_NE(ProfileValue(kSection, "x座標"), "123456789012345");
}

// OK edits a key the section has in place and adds the others after it in the dialog's order:
// the file byte for byte.
TEST_F(BouncerRun, OkWritesTheseBytesInThisOrder) {
    Begin(u"KOPARUII /c");
    WriteProfileFile(std::string("[Other]\r\nk=1\r\n[") + kSection + "]\r\ny座標 = 3\r\n");
    headless::At(100, [&] {
        HWND dialog = GetActiveWindow();
        SetDlgItemTextW(dialog, 105, L"65537");
        SetDlgItemTextW(dialog, 107, L"-3");
        SetDlgItemTextW(dialog, 108, L"");
        SetDlgItemTextW(dialog, 109, L"7");
        SetDlgItemTextW(dialog, 110, L"+8");
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(RunShell(), 1);
    EXPECT_EQ(ReadProfileFile(), std::string("[Other]\r\nk=1\r\n[") + kSection +
                                     "]\r\ny座標=0\r\nコパルーの速度=1\r\nx座標=4294967293\r\nx速度=7\r\n"
                                     "y速度=8\r\nPWProtected=0\r\n");
}

// A screen that shrinks and then grows: after each change the sprite sets out again from its
// starting place and bounces at the new edges, as a run started at that size draws it.
TEST_F(BouncerRun, AResizedScreenRestartsTheFlightAtItsNewSize) {
    ExpectResizesDrawAsFreshRuns([this](int width, int height) { Begin(u"KOPARUII /s", width, height); },
                                 {{640, 480}, {320, 200}, {800, 600}}, {1, 2, 3, 40, 100});
}

}  // namespace
