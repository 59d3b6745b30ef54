/*
 * Runs StepZoom tick by tick from the start state, half side 1 with a clear pending, and checks
 * frames and carried state for an even width, an odd width and a one-pixel screen.
 */
#include <gtest/gtest.h>

#include "savers/zoom/zoom_cycle.h"

namespace {

TEST(ZoomCycle, FollowsTheWorkedExampleAt640x480) {
    struct Row {
        int tick;
        bool clear;
        int32_t left, top, side, halfAfter, clearAfter;
    };
    const Row table[] = {
        {1, true, 319, 239, 2, 2, 0},      {2, false, 318, 238, 4, 3, 0},    {3, false, 317, 237, 6, 4, 0},
        {319, false, 1, -79, 638, 320, 0}, {320, false, 0, -80, 640, 1, 1}, {321, true, 319, 239, 2, 2, 0},
        {640, false, 0, -80, 640, 1, 1},   {641, true, 319, 239, 2, 2, 0},
    };
    int32_t halfSize = 1, clearPending = 1;
    size_t next = 0;
    for (int tick = 1; tick <= 641; ++tick) {
        ZoomFrame f = StepZoom(halfSize, clearPending, 640, 480);
        EXPECT_EQ(f.width, f.height) << tick;
        // Rows must be in tick order, since only the next unmatched one is compared. The
        // squareness check above still covers the ticks without a row.
        if (table[next].tick != tick) continue;
        const Row& r = table[next++];
        EXPECT_EQ(f.clear, r.clear) << tick;
        EXPECT_EQ(f.left, r.left) << tick;
        EXPECT_EQ(f.top, r.top) << tick;
        EXPECT_EQ(f.width, r.side) << tick;
        EXPECT_EQ(halfSize, r.halfAfter) << tick;
        EXPECT_EQ(clearPending, r.clearAfter) << tick;
    }
    // Proves that no row was skipped.
    EXPECT_EQ(next, std::size(table));
}

// 641 / 2 rounds down to 320, so the largest square covers columns 0 to 639 and column 640 stays
// uncovered.
TEST(ZoomCycle, OddWidthLeavesTheLastColumnOut) {
    int32_t halfSize = 1, clearPending = 1;
    ZoomFrame largest{};
    for (int tick = 1; tick <= 320; ++tick) {
        ZoomFrame f = StepZoom(halfSize, clearPending, 641, 481);
        if (clearPending) {
            largest = f;
            EXPECT_EQ(tick, 320);
            break;
        }
    }
    EXPECT_EQ(largest.left, 0);
    EXPECT_EQ(largest.width, 640);  // one narrower than the screen
}

// Here cx is 0, so half side 1 grows to 2, exceeds it and returns to 1 on every tick. Each frame
// is therefore 2 wide and starts with a clear.
TEST(ZoomCycle, TinyScreensStillCycle) {
    int32_t halfSize = 1, clearPending = 1;
    for (int tick = 0; tick < 5; ++tick) {
        ZoomFrame f = StepZoom(halfSize, clearPending, 1, 1);
        EXPECT_EQ(f.width, 2);
        EXPECT_EQ(halfSize, 1);
        EXPECT_EQ(clearPending, 1);
        EXPECT_EQ(f.clear, tick == 0 || clearPending);
    }
}

}  // namespace
