// The shell run whole, from the command line to the exit code, on the headless back end with a
// saver of the tests' own.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "shell/shell.h"
#include "tests/shell/test_saver.h"

namespace {

// Runs ShellMain inside the test process, with input scheduled on the headless clock. A test calls
// Begin to reset the globals and start the back end, queues actions with headless::At, then calls
// Run, which blocks until the shell returns. What happened is judged afterwards from the exit
// code, headless::Now and the testSaver record. Locals captured by reference in the queued actions
// stay valid because Run returns before the test body ends.
class ShellRun : public testing::Test {
protected:
    // A fresh process: every value as at program start.
    void Begin(const char16_t* commandLine, POINT cursor = {320, 240}) {
        // Tests that loop over cases run the shell several times in one process, so both globals
        // must be cleared each time. A test that wants a different testSaver setting has to make
        // it after Begin.
        shellState = ShellState{};
        testSaver = TestSaverRecord{};
        headless::Options options;
        options.commandLine = commandLine;
        options.cursor = cursor;
        options.timeLimitMs = 60000;
        headless::Start(options);
    }
    int Run() {
        int code = ShellMain();
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_FALSE(headless::TimedOut()) << "the run did not end by itself";
        return code;
    }
    static POINT Cursor() {
        POINT p{};
        GetCursorPos(&p);
        return p;
    }
};

TEST_F(ShellRun, SaveModeCoversTheScreenAndEndsOnAKey) {
    Begin(u"KOPARU /s");
    HWND seen = nullptr;
    RECT rect{};
    // The window must be inspected during the run, because it is already destroyed when Run
    // returns.
    headless::At(500, [&] {
        seen = FindWindowW(L"WindowsScreenSaverClass", nullptr);
        GetWindowRect(seen, &rect);
        EXPECT_EQ(GetWindowLongW(seen, GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);
        EXPECT_EQ(headless::ScreenPixel(10, 10), 0u);
        headless::PressKey('A');
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 640);
    EXPECT_EQ(rect.bottom, 480);
    // The test saver's timer has a 50 ms period, so about ten ticks fit in 500 ms; asking for more
    // than five leaves slack.
    EXPECT_GT(testSaver.timerTicks, 5);
    EXPECT_EQ(testSaver.destroyed, 1);
    EXPECT_FALSE(IsWindow(seen));
}

TEST_F(ShellRun, AnyKeyEndsTheSaverShiftAndAltIncluded) {
    const UINT keys[] = {VK_SHIFT, VK_MENU, VK_CONTROL, VK_F1, VK_ESCAPE, VK_SPACE};
    for (UINT key : keys) {
        Begin(u"KOPARU /s");
        // Only the press is sent, with no release, so the key-down alone has to end the run.
        headless::At(300, [key] { headless::KeyDown(key); });
        EXPECT_EQ(Run(), 0) << key;
        // The press comes at 300 ms, so the saver has 100 ms to close. The bound holds for each
        // key only because Begin starts the clock anew.
        EXPECT_LE(headless::Now(), 400u) << key;
    }
}

TEST_F(ShellRun, AltF4ClosesThroughItsKeyPressWhileSystemCloseIsRefused) {
    Begin(u"KOPARU /s");
    // Starts at -1 so that a 0 can only have come from the SendMessageW call.
    LRESULT refused = -1;
    bool stillThere = false;
    headless::At(200, [&] {
        HWND saver = FindWindowW(L"WindowsScreenSaverClass", nullptr);
        refused = SendMessageW(saver, WM_SYSCOMMAND, SC_CLOSE, 0);
        SendMessageW(saver, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
        stillThere = IsWindow(saver) != FALSE;
    });
    headless::At(300, [] {
        // Alt's press is itself a closing key in the test above, so the saver may already be
        // closing when F4 arrives.
        headless::KeyDown(VK_MENU);
        headless::KeyDown(VK_F4);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(stillThere);
    EXPECT_LE(headless::Now(), 400u);
}

TEST_F(ShellRun, AClickEndsTheSaverAndNudgesTheCursor) {
    struct Case {
        POINT at;
        POINT after;
    };
    // The nudge is one pixel right and one up: (320, 240) becomes (321, 239). At the corner of the
    // 640 x 480 screen, x = 640 would be outside, so x goes left instead and (639, 479) becomes
    // (638, 478).
    const Case cases[] = {{{320, 240}, {321, 239}}, {{639, 479}, {638, 478}}};
    for (const Case& c : cases) {
        Begin(u"KOPARU /s", c.at);
        headless::At(300, [] { headless::Click(0); });
        EXPECT_EQ(Run(), 0);
        POINT p = Cursor();
        EXPECT_EQ(p.x, c.after.x);
        EXPECT_EQ(p.y, c.after.y);
    }
    for (int button = 1; button <= 2; ++button) {
        Begin(u"KOPARU /s");
        headless::At(300, [button] { headless::Click(button); });
        EXPECT_EQ(Run(), 0);
        EXPECT_LE(headless::Now(), 400u);
    }
}

TEST_F(ShellRun, FourOnePixelMovesFromTheFirstPointClose) {
    Begin(u"KOPARU /s");
    // The first movement only records where the cursor is.
    headless::At(100, [] { headless::MoveMouse(330, 240); });
    // The moves come at 200, 300, 400 and 500 ms and put the cursor 1, 2, 3 and 4 pixels from the
    // recorded x = 330. Only the fourth exceeds three, so the run ends at about 500 ms.
    for (int i = 1; i <= 4; ++i) headless::At(100 + 100 * i, [i] { headless::MoveMouse(330 + i, 240); });
    // A fallback: if the moves fail to close the saver, the run still ends, and the time check
    // below fails instead of the time limit.
    headless::At(5000, [] { headless::PressKey('A'); });
    EXPECT_EQ(Run(), 0);
    EXPECT_GE(headless::Now(), 500u);
    EXPECT_LT(headless::Now(), 600u);
}

TEST_F(ShellRun, MovesWithinThreePixelsNeverClose) {
    Begin(u"KOPARU /s");
    // Each point is at most three pixels from (330, 240) on either axis, though the steps add up
    // to far more. This would fail if distance were summed or measured over the whole path.
    const POINT path[] = {{330, 240}, {331, 241}, {332, 241}, {331, 238}, {328, 239}, {327, 240}, {330, 243}};
    uint64_t t = 100;
    for (POINT p : path) headless::At(t += 100, [p] { headless::MoveMouse(p.x, p.y); });
    headless::At(5000, [] { headless::PressKey('A'); });
    EXPECT_EQ(Run(), 0);
    // Reaching 5000 ms shows that the key, not one of the moves, ended the run.
    EXPECT_GE(headless::Now(), 5000u);
}

TEST_F(ShellRun, LosingActivationRunsTheMovementTest) {
    // Before any movement it only records the cursor.
    Begin(u"KOPARU /s");
    headless::At(100, [] { headless::DeactivateApp(); });
    // Keys now go to the other program: a click ends the run.
    headless::At(3000, [] { headless::Click(0); });
    EXPECT_EQ(Run(), 0);
    EXPECT_GE(headless::Now(), 3000u);

    // After the first movement, it closes when the cursor is far enough away.
    Begin(u"KOPARU /s");
    headless::At(100, [] { headless::MoveMouse(320, 240); });
    // Ten pixels from the recorded point is past the three allowed.
    headless::At(200, [] { SetCursorPos(330, 240); });
    headless::At(300, [] { headless::DeactivateApp(); });
    headless::At(3000, [] { headless::PressKey('A'); });
    EXPECT_EQ(Run(), 0);
    EXPECT_LT(headless::Now(), 3000u);
}

TEST_F(ShellRun, ConfigurationEndsWithOneHoweverTheDialogEnds) {
    const char16_t* lines[] = {u"KOPARU /c", u"KOPARU", u"KOPARU /c:1234"};
    for (const char16_t* line : lines) {
        for (UINT key : {VK_RETURN, VK_ESCAPE}) {
            Begin(line);
            headless::At(200, [key] { headless::PressKey(key); });
            // The test dialog ends with 1 for Enter and 0 for Escape, yet the exit code is 1 both
            // times.
            EXPECT_EQ(Run(), 1);
            EXPECT_NE(testSaver.dialog, nullptr);
            EXPECT_FALSE(IsWindow(testSaver.dialog));
        }
    }
    Begin(u"KOPARU /c");
    // Failed class registration must keep the dialog from opening without changing the exit code.
    testSaver.registerResult = 0;
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(testSaver.dialog, nullptr);
}

TEST_F(ShellRun, TheDialogIsOwnedByTheActiveWindowOnlyForSlashC) {
    struct Case {
        const char16_t* line;
        bool owned;
    };
    for (Case c : {Case{u"KOPARU /c", true}, Case{u"KOPARU", false}}) {
        Begin(c.line);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"ActiveOwner";
        RegisterClassW(&wc);
        HWND active = CreateWindowExW(0, L"ActiveOwner", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                      nullptr, nullptr, nullptr);
        // The owner check below means nothing unless the new window really is the active one.
        ASSERT_EQ(GetActiveWindow(), active);
        headless::At(200, [] { headless::PressKey(VK_ESCAPE); });
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(testSaver.dialogOwner, c.owned ? active : nullptr);
    }
}

TEST_F(ShellRun, F1InTheDialogReachesItAsTheHelpMessage) {
    Begin(u"KOPARU /c");
    headless::At(200, [] {
        headless::PressKey('A');
        headless::PressKey(VK_F1);
    });
    headless::At(400, [] { headless::PressKey(VK_ESCAPE); });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(testSaver.helpMessages, 1);
    // The edit saw 'A' down and up and F1's key-up, never F1's key-down.
    const std::vector<UINT> expected = {'A', 'A' | 0x10000, VK_F1 | 0x10000};
    EXPECT_EQ(std::vector<UINT>(testSaver.editKeys.begin(), testSaver.editKeys.begin() + 3), expected);
    // The Escape that ends the dialog may add further codes, so the whole list is searched. A
    // key-up carries the extra bit and does not match.
    for (UINT key : testSaver.editKeys) EXPECT_NE(key, static_cast<UINT>(VK_F1));
}

}  // namespace
