// When held window drawing is sent: once per refresh interval at most, and as soon as the next
// interval begins.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/display/refresh_schedule.h"

namespace {

using platform::display::RefreshSchedule;

TEST(RefreshSchedule, SendsAtMostOncePerIntervalUnderAFastTimer) {
    RefreshSchedule schedule;
    schedule.SetRate(60.0);
    const uint64_t interval = schedule.IntervalUs();
    ASSERT_EQ(interval, 16666u);
    // A timer every 10 ms for two seconds that sends whenever a send is due, and also at the due
    // time itself as the back end's wait does.
    int sends = 0;
    uint64_t lastSend = 0, next = 0;
    for (uint64_t now = 1000000; now < 3000000; now += 500) {
        if (!schedule.Due(now)) continue;
        if (sends > 0) {
            EXPECT_GE(now, next);
            EXPECT_NE(now / interval, lastSend / interval) << "two sends in one refresh at " << now;
        }
        schedule.Sent(now);
        next = schedule.NextUs(now);
        EXPECT_GT(next, now);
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
    EXPECT_EQ(schedule.NextUs(100000), 116662u);
    EXPECT_EQ(schedule.NextUs(116661), 116662u);
    EXPECT_EQ(schedule.NextUs(200000), 200000u);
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
    // Nor does a lock to a period no display has change anything.
    for (uint64_t period : {0u, 999u, 1000001u}) {
        RefreshSchedule schedule;
        schedule.SetRate(75.0);
        EXPECT_FALSE(schedule.Lock(1234567, period)) << period;
        EXPECT_EQ(schedule.IntervalUs(), 13333u);
        EXPECT_FALSE(schedule.Locked());
    }
}

// The blank the schedule is locked to, and the refresh a time falls in.
struct Blanks {
    uint64_t vblankUs;
    uint64_t periodUs;
    uint64_t Msc(uint64_t us) const { return (us + 1000 * periodUs - vblankUs) / periodUs; }
    uint64_t FromBlank(uint64_t us) const { return (us + 1000 * periodUs - vblankUs) % periodUs; }
};

TEST(RefreshSchedule, LockedSendsFallOnePerRefreshAndClearOfTheBlanks) {
    // Timers of several periods, against blanks of several rates and phases: no two sends in one
    // refresh, none within a sixth of a period of a blank, and one in nearly every refresh.
    const Blanks blanks[] = {{1005000, 16666}, {7777777, 16683}, {50001, 6944}, {3000000, 33333}};
    const uint64_t timers[] = {500, 1000, 4000, 10000};
    for (const Blanks& b : blanks) {
        for (uint64_t timer : timers) {
            RefreshSchedule schedule;
            ASSERT_TRUE(schedule.Lock(b.vblankUs, b.periodUs));
            EXPECT_TRUE(schedule.Locked());
            EXPECT_EQ(schedule.IntervalUs(), b.periodUs);
            const uint64_t guard = b.periodUs / 6;
            uint64_t lastMsc = 0;
            int sends = 0;
            const uint64_t start = 10000000, span = 2000000;
            // Each tick of the timer holds new drawing, sent when due: at the tick, or at the
            // wait's own wake at the due time.
            bool held = false;
            uint64_t now = start, tick = start;
            while (now < start + span) {
                if (now == tick) {
                    held = true;
                    tick += timer;
                }
                if (held && schedule.Due(now)) {
                    const uint64_t msc = b.Msc(now);
                    if (sends > 0) {
                        EXPECT_GT(msc, lastMsc) << "two sends in one refresh at " << now;
                    }
                    const uint64_t off = b.FromBlank(now);
                    EXPECT_TRUE(off >= guard && off < b.periodUs - guard)
                        << now << " is " << off << " us after a blank of " << b.periodUs;
                    schedule.Sent(now);
                    held = false;
                    lastMsc = msc;
                    ++sends;
                }
                if (held) {
                    const uint64_t due = schedule.NextUs(now);
                    ASSERT_GT(due, now) << "the wait would not sleep";
                    now = std::min(tick, due);
                } else {
                    now = tick;
                }
            }
            const int refreshes = static_cast<int>(span / b.periodUs), ticks = static_cast<int>(span / timer);
            EXPECT_LE(sends, refreshes + 1) << b.periodUs << " " << timer;
            EXPECT_GE(sends, std::min(refreshes, ticks) - 2) << b.periodUs << " " << timer;
        }
    }
}

TEST(RefreshSchedule, LockedWaitsOutTheGuardAroundABlank) {
    RefreshSchedule schedule;
    // Blanks at 1000000 + k x 18000; the guard is 3000 us either side.
    ASSERT_TRUE(schedule.Lock(1000000, 18000));
    schedule.Sent(1005000);
    struct Case {
        uint64_t now;
        bool due;
        uint64_t next;
    };
    const Case cases[] = {
        {1010000, false, 1021000},  // the same refresh
        {1015000, false, 1021000},  // the guard before the next blank
        {1018000, false, 1021000},  // the blank itself
        {1020999, false, 1021000},  // the guard after it
        {1021000, true, 1021000},   // the next refresh's first moment clear of its blank
        {1032999, true, 1032999},   // its last
        {1033000, false, 1039000},  // and its guard: the next is the refresh after
        {1039000, true, 1039000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(schedule.Due(c.now), c.due) << c.now;
        EXPECT_EQ(schedule.NextUs(c.now), c.next) << c.now;
    }
    // The mode's rate ends the lock: intervals at an arbitrary phase, no guard.
    schedule.SetRate(50.0);
    EXPECT_FALSE(schedule.Locked());
    EXPECT_EQ(schedule.IntervalUs(), 20000u);
    EXPECT_TRUE(schedule.Due(1020000));
}

}  // namespace
