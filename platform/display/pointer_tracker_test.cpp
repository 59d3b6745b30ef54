// Following the pointer from motion events and warps.
#include <gtest/gtest.h>

#include "platform/display/pointer_tracker.h"

namespace {

using platform::display::PointerTracker;

TEST(PointerTracker, MotionEventsMoveThePosition) {
    PointerTracker tracker;
    tracker.Reset(POINT{400, 300});
    EXPECT_EQ(tracker.Last().x, 400);
    const POINT moved{403, 301};
    tracker.MotionTaken(&moved);
    EXPECT_EQ(tracker.Last().x, 403);
    EXPECT_EQ(tracker.Last().y, 301);
    // A motion over another program's window says nothing about ours.
    tracker.MotionTaken(nullptr);
    EXPECT_EQ(tracker.Last().x, 403);
}

TEST(PointerTracker, MotionsQueuedBeforeAWarpDoNotUndoIt) {
    PointerTracker tracker;
    tracker.Reset(POINT{10, 10});
    tracker.Warped(POINT{11, 11}, 2);
    EXPECT_EQ(tracker.StaleQueued(), 2u);
    const POINT before1{12, 10};
    const POINT before2{13, 10};
    tracker.MotionTaken(&before1);
    tracker.MotionTaken(&before2);
    EXPECT_EQ(tracker.Last().x, 11);
    EXPECT_EQ(tracker.Last().y, 11);
    EXPECT_EQ(tracker.StaleQueued(), 0u);
    // The warp's own motion and later ones count again.
    const POINT after{11, 9};
    tracker.MotionTaken(&after);
    EXPECT_EQ(tracker.Last().y, 9);
}

TEST(PointerTracker, AResetForgetsStaleMotions) {
    PointerTracker tracker;
    tracker.Warped(POINT{1, 1}, 5);
    tracker.Reset(POINT{2, 2});
    EXPECT_EQ(tracker.StaleQueued(), 0u);
    const POINT moved{3, 3};
    tracker.MotionTaken(&moved);
    EXPECT_EQ(tracker.Last().x, 3);
}

}  // namespace
