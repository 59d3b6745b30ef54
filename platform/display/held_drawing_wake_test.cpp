// When the back end wakes on its own to send held window drawing at the refresh.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/display/held_drawing_wake.h"

namespace {

using platform::display::WakesForRefresh;

constexpr uint64_t kInterval = 16666;  // 60 Hz
constexpr uint64_t kDue = 1000000;     // the refresh in which the drawing may go starts here

struct Case {
    const char* what;
    uint64_t deadlineUs;
    bool wakes;
};

TEST(HeldDrawingWake, ATimerThatComesWithinTheRefreshSparesTheWakeOfItsOwn) {
    const Case cases[] = {
        {"no timer: only the refresh can send it", UINT64_MAX, true},
        {"the next tick comes before the refresh starts", kDue - 4000, false},
        {"the next tick comes as the refresh starts", kDue, false},
        {"the next tick comes half way through the refresh", kDue + kInterval / 2, false},
        {"the next tick comes 2.001 ms before the refresh ends", kDue + kInterval - 2001, false},
        {"the next tick comes 2 ms before the refresh ends: it might miss it", kDue + kInterval - 2000, true},
        {"the next tick comes as the refresh ends", kDue + kInterval, true},
        {"a slow timer, long after the refresh", kDue + 65535000, true},
    };
    for (const Case& c : cases) EXPECT_EQ(WakesForRefresh(c.deadlineUs, kDue, kInterval), c.wakes) << c.what;
}

}  // namespace
