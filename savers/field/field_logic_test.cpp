/*
 * Checks the random generator, the scatter of the sprites and the bounce of the viewport by
 * calling them directly, with no window or display. The generator's state is shared by the whole
 * process, so each test that draws numbers seeds it first, either itself or through
 * ScatterSpritesFrom. Expected positions are worked out by hand from the step and the bounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "savers/field/field_random.h"
#include "savers/field/field_viewport.h"

namespace {

TEST(FieldRandom, SeededWithOneGivesFortyOneFirst) {
    // The first state is 1 * 214013 + 2531011 = 2745024, and its bits from 16 up are 41.
    SeedRandom(1);
    EXPECT_EQ(NextRandom(), 41);
    EXPECT_EQ(NextRandom(), 18467);
    EXPECT_EQ(NextRandom(), 6334);
}

TEST(FieldRandom, StaysWithinFifteenBits) {
    SeedRandom(0xFFFFFFFFu);
    for (int i = 0; i < 100000; ++i) {
        int r = NextRandom();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

TEST(ScatterSprites, CoordinatesSpanTheMagnitudeAndAFortiethBeyond) {
    // 400 x 300: magnitude 800, span 840, offset 20, on both axes.
    int32_t xs[kFieldSlots], ys[kFieldSlots];
    int32_t lowest = INT32_MAX, highest = INT32_MIN;
    for (uint32_t tick = 0; tick < 64; ++tick) {
        // The largest tick is 63 * 977 = 61551, which still fits in 16 bits, so all 64 seeds
        // differ.
        ScatterSpritesFrom(tick * 977u, 12345, 800, xs, ys);
        for (int k = 0; k < kFieldSlots; ++k) {
            lowest = std::min({lowest, xs[k], ys[k]});
            highest = std::max({highest, xs[k], ys[k]});
        }
    }
    // A remainder of 0 gives 0 - 20, and the largest, 839, gives 839 - 20 = 819.
    EXPECT_EQ(lowest, -20);
    EXPECT_EQ(highest, 819);
}

TEST(ScatterSprites, TheSameSeedGivesTheSamePositionsAndXComesBeforeY) {
    int32_t xs1[kFieldSlots], ys1[kFieldSlots], xs2[kFieldSlots], ys2[kFieldSlots];
    // Only the low 16 bits of the tick count matter.
    ScatterSpritesFrom(0x00012345u, 77, 1280, xs1, ys1);
    ScatterSpritesFrom(0x7FFF2345u, 77, 1280, xs2, ys2);
    EXPECT_TRUE(std::equal(xs1, xs1 + kFieldSlots, xs2));
    EXPECT_TRUE(std::equal(ys1, ys1 + kFieldSlots, ys2));

    // Rebuilds the sequence by hand: magnitude 1280 gives a span of 1280 + 64 = 1344 and an offset
    // of 32. Drawing all x values before the y values would break the match.
    SeedRandom(0x2345u + 1280u + 77u);
    for (int k = 0; k < kFieldSlots; ++k) {
        EXPECT_EQ(xs1[k], NextRandom() % 1344 - 32) << k;
        EXPECT_EQ(ys1[k], NextRandom() % 1344 - 32) << k;
    }
    ScatterSpritesFrom(0x2346u, 77, 1280, xs2, ys2);
    EXPECT_FALSE(std::equal(xs1, xs1 + kFieldSlots, xs2));
}

TEST(ScatterSprites, ExtremeMagnitudesStayDefined) {
    int32_t xs[kFieldSlots], ys[kFieldSlots];
    ScatterSpritesFrom(5, 0, 0, xs, ys);
    EXPECT_EQ(xs[0], 0);
    EXPECT_EQ(ys[199], 0);
    // The magnitude becomes 2147483648 in 64 bits, so the span exceeds every draw and each
    // position is the draw minus 53687091.
    ScatterSpritesFrom(5, INT32_MAX, INT32_MIN, xs, ys);
    for (int k = 0; k < kFieldSlots; ++k) {
        EXPECT_GE(xs[k], -(int64_t{1} << 31) / 40);
        EXPECT_LE(xs[k], 32767);
    }
}

TEST(StepViewport, FollowsTheWorkedExampleAt640x480) {
    ViewportMotion m{640, 480, 12, 9};
    struct Expected {
        int frame;
        int32_t x, y, vx, vy;
    };
    // Rows must be in ascending frame order, since only the next one is compared. At frame 42 y is
    // 480 - 42 * 9 = 102, below the sprite height 103, so the vertical velocity turns; at frame 47
    // x is 640 - 47 * 12 = 76, below 82, and the horizontal one turns.
    const Expected rows[] = {
        {1, 628, 471, 12, 9},   {2, 616, 462, 12, 9},  {42, 136, 102, 12, -9},
        {47, 76, 147, -12, -9}, {85, 532, 489, -12, 9}, {95, 652, 399, 12, 9},
    };
    size_t next = 0;
    int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    for (int frame = 1; frame <= 2000; ++frame) {
        StepViewport(m, 82, 103, 640, 480);
        minX = std::min(minX, m.x);
        maxX = std::max(maxX, m.x);
        minY = std::min(minY, m.y);
        maxY = std::max(maxY, m.y);
        if (next < std::size(rows) && rows[next].frame == frame) {
            EXPECT_EQ(m.x, rows[next].x) << frame;
            EXPECT_EQ(m.y, rows[next].y) << frame;
            EXPECT_EQ(m.velocityX, rows[next].vx) << frame;
            EXPECT_EQ(m.velocityY, rows[next].vy) << frame;
            ++next;
        }
    }
    // Fails if a row was never reached, which the loop alone would not notice.
    EXPECT_EQ(next, std::size(rows));
    // The extremes lie just outside the bounds because the origin takes the whole step before the
    // velocity turns.
    EXPECT_EQ(minX, 76);
    EXPECT_EQ(maxX, 652);
    EXPECT_EQ(minY, 102);
    EXPECT_EQ(maxY, 489);
}

TEST(StepViewport, EdgeCases) {
    // No horizontal velocity: x stays at W.
    ViewportMotion still{640, 480, 0, 9};
    for (int i = 0; i < 500; ++i) StepViewport(still, 82, 103, 640, 480);
    EXPECT_EQ(still.x, 640);

    // A negative velocity moves the origin right first.
    ViewportMotion back{640, 480, -12, 9};
    StepViewport(back, 82, 103, 640, 480);
    EXPECT_EQ(back.x, 652);
    EXPECT_EQ(back.velocityX, 12);  // past the right bound: turns
    StepViewport(back, 82, 103, 640, 480);
    EXPECT_EQ(back.x, 640);

    // Steps larger than the sprite take the origin below 0.
    ViewportMotion big{100, 480, 150, 0};
    StepViewport(big, 82, 103, 640, 480);
    EXPECT_EQ(big.x, -50);
    EXPECT_EQ(big.velocityX, -150);

    // A client smaller than the sprite: the upper test wins and the velocity stays positive.
    ViewportMotion small{50, 50, 5, 5};
    // Both coordinates become 45, under the sprite's 82 and 103 but over 40: the lower test makes
    // the velocity -5, then the upper one makes it 5 again.
    StepViewport(small, 82, 103, 40, 40);
    EXPECT_EQ(small.velocityX, 5);
    EXPECT_EQ(small.velocityY, 5);

    // Wrap-around instead of overflow at the ends of the range.
    ViewportMotion wrap{INT32_MIN, 0, 1, INT32_MIN};
    // x goes from INT32_MIN - 1 to INT32_MAX, past the right bound. y is 0 - INT32_MIN, which
    // wraps to INT32_MIN, and that velocity is its own negation.
    StepViewport(wrap, 82, 103, 640, 480);
    EXPECT_EQ(wrap.x, INT32_MAX);
    EXPECT_EQ(wrap.velocityX, 1);
    EXPECT_EQ(wrap.velocityY, INT32_MIN);
}

}  // namespace
