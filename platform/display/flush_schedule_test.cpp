// When Xlib is flushed.
#include <gtest/gtest.h>

#include "platform/display/flush_schedule.h"

namespace {

using platform::display::FlushSchedule;

// flushedAt counts only when flushedBefore is true.
struct Case {
    const char* what;
    bool flushedBefore;
    unsigned long flushedAt;  // the next request's number at the last flush
    unsigned long next;       // and now
    bool due;
};

TEST(FlushSchedule, FlushesOnlyAfterARequest) {
    // Due tests for a different number, not a larger one, so 2 after ~0ul is still due. With next
    // at 0, equal to the schedule's initial number, only the flag for a first flush makes it due.
    const Case cases[] = {
        {"never flushed", false, 0, 1, true},
        {"never flushed, no request yet", false, 0, 0, true},
        {"nothing asked since the last flush", true, 41, 41, false},
        {"one request since", true, 41, 42, true},
        {"many requests since", true, 41, 5000, true},
        {"the numbers wrapped around", true, ~0ul, 2, true},
    };
    for (const Case& c : cases) {
        FlushSchedule schedule;
        if (c.flushedBefore) schedule.Flushed(c.flushedAt);
        EXPECT_EQ(schedule.Due(c.next), c.due) << c.what;
    }
}

// The second Flushed replaces 10 with 12, so the same number 12 is due before it and not after.
TEST(FlushSchedule, EachFlushStartsAgain) {
    FlushSchedule schedule;
    schedule.Flushed(10);
    EXPECT_TRUE(schedule.Due(12));
    schedule.Flushed(12);
    EXPECT_FALSE(schedule.Due(12));
    EXPECT_TRUE(schedule.Due(13));
}

}  // namespace
