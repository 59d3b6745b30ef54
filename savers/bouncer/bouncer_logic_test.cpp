/*
 * Checks StepBouncer and ComputeTrail for a sprite 82 wide and 103 high. The first test replays
 * one run of 51 ticks and compares position, velocity and trail with a table at chosen ticks. The
 * second tries the trail alone for many steps, asking point by point what the two strips cover.
 * The third takes single steps at the edges, in clients smaller than the sprite and at the ends of
 * the integer range.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "savers/bouncer/bouncer_motion.h"

namespace {

// The right column and the bottom row lie outside, so rectangles that only touch share no point: x
// = 382 is not in a sprite whose left edge is 300.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void ExpectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom, int tick) {
    EXPECT_EQ(r.left, left) << tick;
    EXPECT_EQ(r.top, top) << tick;
    EXPECT_EQ(r.right, right) << tick;
    EXPECT_EQ(r.bottom, bottom) << tick;
}

TEST(BouncerMotion, FollowsTheWorkedExampleAt640x480) {
    struct Row {
        int tick;
        int32_t oldX, oldY, newX, newY, vx, vy;
        RECT columns, rows;
    };
    // The chosen ticks surround the turns. At tick 24 the bottom is 373 + 103 = 476, within 480;
    // at tick 25 it is 388 + 103 = 491, so the velocity turns to -15 while y stays 388. At tick 39
    // the right edge is 558 + 82 = 640, which does not turn yet; tick 40 does.
    const Row table[] = {
        {1, 12, 13, 26, 28, 14, 15, {12, 13, 26, 116}, {12, 13, 94, 28}},
        {2, 26, 28, 40, 43, 14, 15, {26, 28, 40, 131}, {26, 28, 108, 43}},
        {24, 334, 358, 348, 373, 14, 15, {334, 358, 348, 461}, {334, 358, 416, 373}},
        {25, 348, 373, 362, 388, 14, -15, {348, 373, 362, 476}, {348, 373, 430, 388}},
        {26, 362, 388, 376, 373, 14, -15, {362, 388, 376, 491}, {362, 476, 444, 491}},
        {39, 544, 193, 558, 178, 14, -15, {544, 193, 558, 296}, {544, 281, 626, 296}},
        {40, 558, 178, 572, 163, -14, -15, {558, 178, 572, 281}, {558, 266, 640, 281}},
        {41, 572, 163, 558, 148, -14, -15, {640, 163, 654, 266}, {572, 251, 654, 266}},
        {51, 432, 13, 418, -2, -14, 15, {500, 13, 514, 116}, {432, 101, 514, 116}},
    };
    BouncerMotion m{12, 13, 14, 15};
    size_t next = 0;
    for (int tick = 1; tick <= 51; ++tick) {
        // StepBouncer overwrites the position, and the trail needs the one before the step.
        int32_t oldX = m.x, oldY = m.y;
        StepBouncer(m, 82, 103, 640, 480);
        // Rows must be in tick order. The last row is also the loop's last tick, so the table is
        // not read past its end.
        if (table[next].tick != tick) continue;
        const Row& r = table[next++];
        EXPECT_EQ(oldX, r.oldX) << tick;
        EXPECT_EQ(oldY, r.oldY) << tick;
        EXPECT_EQ(m.x, r.newX) << tick;
        EXPECT_EQ(m.y, r.newY) << tick;
        EXPECT_EQ(m.velocityX, r.vx) << tick;
        EXPECT_EQ(m.velocityY, r.vy) << tick;
        TrailStrips t = ComputeTrail(oldX, oldY, m.x, m.y, 82, 103);
        ExpectRect(t.columns, r.columns.left, r.columns.top, r.columns.right, r.columns.bottom, tick);
        ExpectRect(t.rows, r.rows.left, r.rows.top, r.rows.right, r.rows.bottom, tick);
    }
    // A row whose tick was missed would block those after it and leave this count short.
    EXPECT_EQ(next, std::size(table));
}

TEST(BouncerMotion, TrailCoversTheOldRectangleLessTheNewAndNothingElse) {
    const int w = 82, h = 103;
    // The steps lie on both sides of the sprite's width of 82, where old and new columns just stop
    // overlapping; 200 also exceeds its height of 103.
    const int steps[] = {-200, -83, -82, -14, -1, 0, 1, 14, 81, 82, 200};
    for (int dx : steps) {
        for (int dy : steps) {
            const int oldX = 300, oldY = 300;
            const int newX = oldX + dx, newY = oldY + dy;
            TrailStrips t = ComputeTrail(oldX, oldY, newX, newY, w, h);
            RECT fresh{newX, newY, newX + w, newY + h};
            // The margin of 250 takes in the new rectangle even after a step of 200.
            for (int y = oldY - 250; y < oldY + h + 250; y += 1) {
                for (int x = oldX - 250; x < oldX + w + 250; x += 3) {
                    bool painted = Inside(t.columns, x, y) || Inside(t.rows, x, y);
                    bool inOld = x >= oldX && x < oldX + w && y >= oldY && y < oldY + h;
                    bool inNew = Inside(fresh, x, y);
                    // The strips are painted black, so one reaching into the new rectangle would
                    // wipe out part of the sprite.
                    ASSERT_FALSE(painted && inNew) << dx << "," << dy << " at " << x << "," << y;
                    if (inOld && !inNew) {
                        ASSERT_TRUE(painted) << dx << "," << dy << " at " << x << "," << y;
                    }
                    // Outside the old rows/columns nothing is painted, except the gap of a step
                    // larger than the sprite, which stays within the old rows or columns.
                    if (painted) {
                        ASSERT_TRUE((y >= oldY && y < oldY + h) || (x >= oldX && x < oldX + w));
                    }
                }
            }
            if (dx == 0) {
                // Without horizontal movement the column strip must have no width.
                EXPECT_EQ(t.columns.left, t.columns.right);
            }
            if (dy == 0) {
                EXPECT_EQ(t.rows.top, t.rows.bottom);
            }
        }
    }
}

TEST(BouncerMotion, EdgeTurns) {
    struct Case {
        BouncerMotion start;
        int32_t right, bottom;
        BouncerMotion after;
    };
    // Each case is one step. In the client of 40 by 40, x goes from -10 to -7: the near edge would
    // make the velocity positive, but -7 + 82 = 75 is past 40, so it ends as -3. In the last case
    // the velocity stays INT32_MIN, which has no positive counterpart in 32 bits.
    const Case cases[] = {
        {{14, 20, -14, 0}, 640, 480, {0, 20, 14, 0}},          // new left edge exactly 0 turns
        {{20, 15, 0, -15}, 640, 480, {20, 0, 0, 15}},          // new top edge exactly 0 turns
        {{544, 20, 14, 0}, 640, 480, {558, 20, 14, 0}},        // last column on the edge: no turn
        {{20, 362, 0, 15}, 640, 480, {20, 377, 0, 15}},        // last row on the edge: no turn
        {{5000, 20, 14, 0}, 640, 480, {5014, 20, -14, 0}},     // far outside turns at once
        {{10, 10, 5, 5}, 60, 60, {15, 15, -5, -5}},            // client smaller than the sprite
        {{-10, -10, 3, 3}, 40, 40, {-7, -7, -3, -3}},          // both tests hold: far edge wins
        {{INT32_MAX, 0, 1, 0}, 640, 480, {INT32_MIN, 0, 1, 0}},  // wraps instead of overflowing
        {{100, 100, INT32_MIN, 0}, 640, 480, {INT32_MIN + 100, 100, INT32_MIN, 0}},
    };
    for (const Case& c : cases) {
        BouncerMotion m = c.start;
        StepBouncer(m, 82, 103, c.right, c.bottom);
        EXPECT_EQ(m.x, c.after.x) << c.start.x;
        EXPECT_EQ(m.y, c.after.y) << c.start.y;
        EXPECT_EQ(m.velocityX, c.after.velocityX) << c.start.x;
        EXPECT_EQ(m.velocityY, c.after.velocityY) << c.start.y;
    }
}

}  // namespace
