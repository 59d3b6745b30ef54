// A held key's repeats, at the compositor's rate after its delay.
#include <gtest/gtest.h>

#include <vector>

#include "platform/wayland/key_repeat.h"

namespace {

using platform::wayland::KeyRepeat;

// The times at which repeats are taken when the program looks at each of `looks`.
std::vector<uint64_t> RepeatsSeen(KeyRepeat& repeat, const std::vector<uint64_t>& looks) {
    std::vector<uint64_t> seen;
    for (uint64_t now : looks) {
        if (repeat.Take(now)) seen.push_back(now);
    }
    return seen;
}

TEST(KeyRepeat, RepeatsAfterTheDelayAtTheRate) {
    struct Case {
        const char* what;
        int rate;
        int delay;
        std::vector<uint64_t> looks;
        std::vector<uint64_t> repeats;
        uint64_t next;  // after the looks
    };
    const Case cases[] = {
        {"none before the delay", 25, 600, {100, 599}, {}, 1600},
        {"the first at the delay, then one each 40 ms", 25, 600, {1599, 1600, 1639, 1640, 1680}, {1600, 1640, 1680}, 1720},
        {"the defaults before the compositor says", 0, -1, {1600}, {1600}, 1640},
        {"a late look gets one repeat, the next an interval on", 50, 200, {5000, 5001, 5020}, {5000, 5020}, 5040},
        {"rate 0: keys never repeat", 0, 200, {1200, 9000}, {}, UINT64_MAX},
    };
    for (const Case& c : cases) {
        KeyRepeat repeat;
        if (c.delay >= 0) repeat.SetTiming(c.rate, c.delay);
        repeat.Pressed(30, 1000);
        EXPECT_EQ(RepeatsSeen(repeat, c.looks), c.repeats) << c.what;
        EXPECT_EQ(repeat.Next(), c.next) << c.what;
        EXPECT_EQ(repeat.Key(), 30u) << c.what;
    }
}

TEST(KeyRepeat, StopsWhenTheKeyIsReleasedOrTheKeyboardLeaves) {
    KeyRepeat repeat;
    repeat.Pressed(30, 0);
    repeat.Released(31);  // another key: the held one goes on
    EXPECT_EQ(repeat.Next(), 600u);
    repeat.Pressed(31, 100);  // the newest key held is the one that repeats
    EXPECT_EQ(repeat.Key(), 31u);
    repeat.Released(30);
    EXPECT_TRUE(repeat.Take(700));
    repeat.Released(31);
    EXPECT_EQ(repeat.Next(), UINT64_MAX);
    EXPECT_FALSE(repeat.Take(5000));
    repeat.Pressed(32, 6000);
    repeat.Stop();
    EXPECT_FALSE(repeat.Take(9000));
}

}  // namespace
