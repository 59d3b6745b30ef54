// Input storms against a whole save-mode run of the linked saver: ten thousand small mouse moves
// that never leave three pixels of the first point keep it running and the first move past them
// ends it; timer ticks at the minimum period mixed with input never hold the close back by more
// than one batch of messages.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "savers/common/profile_keys.h"
#include "shell/shell.h"
#include "tests/reliability/saver_faults.h"
#include "tests/support/saver_run.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr POINT kStart{80, 60};  // where the cursor is when the run starts

// The linked program's own section, from its string 1007.
std::string SectionName() {
    char text[40] = {};
    LoadStringA(GetModuleHandleW(nullptr), 1007, text, sizeof text);
    return text;
}

// Offsets of at most three pixels (horizontal plus vertical) from the first point, visited in a
// fixed scattered order.
POINT Near(unsigned i) {
    static const POINT offsets[] = {{1, 0}, {0, 2}, {-3, 0}, {1, -2}, {-1, 1}, {2, 1}, {0, -3}, {-2, -1}, {3, 0}, {0, 0}};
    const POINT o = offsets[(i * 7) % 10];
    return POINT{kStart.x + o.x, kStart.y + o.y};
}

void BeginRun(const std::string& speed) {
    BeginSaverRun(u"SAVER /s", kWidth, kHeight);
    WriteProfileFile("[" + SectionName() + "]\r\n" + kSpeedKey + "=" + speed + "\r\n");
    headless::MoveMouse(kStart.x, kStart.y);
    faults::Reset();
}

TEST(InputStorm, TenThousandSmallMovesKeepTheSaverRunningAndTheFirstFarMoveEndsIt) {
    BeginRun("1000");
    constexpr unsigned kMoves = 10000;
    unsigned moves = 0;
    bool ranThroughout = true;
    bool farMoveSent = false;
    uint64_t farMoveAt = 0;
    headless::OnIdle([&] {
        if (!shellState.saverWindow || farMoveSent) return;
        // Each idle sends one move, so this runs kMoves + 1 times before the far move.
        if (!IsWindow(shellState.saverWindow)) ranThroughout = false;
        if (moves < kMoves) {
            const POINT p = Near(moves++);
            headless::MoveMouse(p.x, p.y);
            return;
        }
        // One more pixel than the rule allows: (3, 1) from the first point.
        farMoveSent = true;
        farMoveAt = headless::Now();
        headless::MoveMouse(kStart.x + 3, kStart.y + 1);
    });
    EXPECT_EQ(RunShell(), 0);
    EXPECT_TRUE(ranThroughout);
    EXPECT_EQ(moves, kMoves);
    ASSERT_TRUE(farMoveSent) << "the saver ended before the far move";
    // Every move reached the movement test.
    EXPECT_GE(faults::Counted().cursorReads, kMoves + 1);
    EXPECT_EQ(headless::Now(), farMoveAt) << "the far move ended the run in the batch it came in";
    EXPECT_EQ(PlatformLiveGdiObjects(), 0u);
    EXPECT_EQ(PlatformLiveDeviceContexts(), 0u);
}

TEST(InputStorm, TicksAtTheMinimumPeriodWithInputDoNotDelayTheClose) {
    // A period of 1 ms is raised to the platform's minimum of 10 ms.
    BeginRun("1");
    // A small move every 3 ms of virtual time between the ticks, then the key.
    constexpr uint64_t kKeyAt = 5000;
    unsigned moves = 0;
    for (uint64_t t = 3; t < kKeyAt; t += 3) {
        headless::At(t, [&moves] {
            const POINT p = Near(moves++);
            headless::MoveMouse(p.x, p.y);
        });
    }
    unsigned ticksAtKey = 0;
    bool keySent = false;
    headless::At(kKeyAt, [&] {
        keySent = true;
        ticksAtKey = headless::TimerMessages();
        headless::PressKey(VK_SPACE);
    });
    unsigned idlesAfterKey = 0;
    headless::OnIdle([&] { idlesAfterKey += keySent; });
    EXPECT_EQ(RunShell(), 0);
    ASSERT_TRUE(keySent);
    EXPECT_EQ(moves, (kKeyAt - 1) / 3);
    EXPECT_GE(ticksAtKey, 450u) << "the ticks kept coming at about 10 ms";
    // The key's batch ends the run: no timer period passes and no further batch is waited for.
    EXPECT_LE(idlesAfterKey, 1u);
    EXPECT_LE(headless::Now() - kKeyAt, 10u);
    EXPECT_EQ(PlatformLiveGdiObjects(), 0u);
    EXPECT_EQ(PlatformLiveDeviceContexts(), 0u);
}

}  // namespace
