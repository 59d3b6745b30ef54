// When SDL is let read the host's connection.
#include <gtest/gtest.h>

#include "platform/display/pump_schedule.h"

namespace {

using platform::display::PumpSchedule;

// The call made last before the schedule is asked: Pump stamps both the look and the pump, Quiet
// the look alone, and Heard clears the look.
enum class Step { Pump, Quiet, Heard };

struct Case {
    const char* what;
    Step last;
    uint64_t lastAtUs;   // when the last step happened; the first pump was at 1000 us
    // Never before lastAtUs, or the unsigned difference would wrap and read as due.
    uint64_t askedAtUs;  // when the schedule is asked
    bool due;
};

TEST(PumpSchedule, ReadsAgainOnlyWhenWhatItHasMayBeOld) {
    const Case cases[] = {
        {"just pumped", Step::Pump, 5000, 5000, false},
        {"pumped under a millisecond ago", Step::Pump, 5000, 5999, false},
        {"pumped a millisecond ago", Step::Pump, 5000, 6000, true},
        {"a wait heard nothing just now", Step::Quiet, 50000, 50500, false},
        {"a wait heard nothing a millisecond ago", Step::Quiet, 50000, 51000, true},
        {"quiet for long, no pump for 100 ms", Step::Quiet, 100900, 101000, true},
        {"quiet, last pump 99.9 ms ago", Step::Quiet, 100800, 100900, false},
        {"the connection has something", Step::Heard, 5000, 5000, true},
    };
    for (const Case& c : cases) {
        PumpSchedule schedule;
        // Both differences are 0 here, so only the look time still being zero makes it due.
        EXPECT_TRUE(schedule.Due(0)) << "never pumped";
        // In the Quiet cases this stays the last pump: asked at 101000, 101000 - 1000 reaches the
        // 100000 limit, though the look is 100 us old.
        schedule.Pumped(1000);
        switch (c.last) {
        case Step::Pump: schedule.Pumped(c.lastAtUs); break;
        case Step::Quiet: schedule.FoundQuiet(c.lastAtUs); break;
        case Step::Heard: schedule.Heard(); break;
        }
        EXPECT_EQ(schedule.Due(c.askedAtUs), c.due) << c.what;
    }
}

}  // namespace
