// When held window drawing is sent: once per refresh interval at most, and as soon as the next
// interval begins.
#include <gtest/gtest.h>

#include "platform/sdl/refresh_schedule.h"

namespace {

using platform::sdl::RefreshSchedule;

TEST(RefreshSchedule, SendsAtMostOncePerIntervalUnderAFastTimer) {
    RefreshSchedule schedule;
    schedule.SetRate(60.0);
    const uint64_t interval = schedule.IntervalUs();
    ASSERT_EQ(interval, 16666u);
    // A timer every 10 ms for two seconds that sends whenever a send is due, and also at the due
    // time itself as the back end's wait does.
    int sends = 0;
    uint64_t lastSend = 0;
    for (uint64_t now = 1000000; now < 3000000; now += 500) {
        if (!schedule.Due(now)) continue;
        if (sends > 0) {
            EXPECT_GE(now, schedule.NextUs());
            EXPECT_NE(now / interval, lastSend / interval) << "two sends in one refresh at " << now;
        }
        schedule.Sent(now);
        lastSend = now;
        ++sends;
    }
    EXPECT_LE(sends, 2000000 / static_cast<int>(interval) + 1);
    EXPECT_GE(sends, 2000000 / static_cast<int>(interval) - 1);
}

TEST(RefreshSchedule, IsDueFirstAndThenFromTheNextIntervalOn) {
    RefreshSchedule schedule;
    EXPECT_TRUE(schedule.Due(5));
    schedule.Sent(100000);  // in the interval that starts at 99996 (6 x 16666)
    EXPECT_FALSE(schedule.Due(100000));
    EXPECT_FALSE(schedule.Due(116661));
    EXPECT_EQ(schedule.NextUs(), 116662u);
    EXPECT_TRUE(schedule.Due(116662));
    EXPECT_TRUE(schedule.Due(500000));
}

TEST(RefreshSchedule, KeepsItsIntervalForRatesNoDisplayHas) {
    struct Case {
        double hertz;
        uint64_t intervalUs;
    };
    const Case cases[] = {{0.0, 16666}, {-5.0, 16666}, {0.5, 16666}, {5000.0, 16666},
                          {59.94, 16683}, {144.0, 6944},  {30.0, 33333}};
    for (const Case& c : cases) {
        RefreshSchedule schedule;
        schedule.SetRate(c.hertz);
        EXPECT_EQ(schedule.IntervalUs(), c.intervalUs) << c.hertz;
    }
}

}  // namespace
