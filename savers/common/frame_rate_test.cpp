// The frame rate as a table: frames at given times, and the text after each.
#include "savers/common/frame_rate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* what;
    uint32_t first;      // the first frame's tick count
    uint32_t interval;   // ms between frames
    unsigned frames;     // frames drawn, the first included
    std::string text;    // what the count says after them
    unsigned updates;    // how many times it changed
};

TEST(CountFrame, SaysTheFramesPerSecondOnceASecond) {
    const Case cases[] = {
        {"one frame: no measurement yet", 0x10000, 10, 1, "", 0},
        {"just short of a second", 0x10000, 10, 100, "", 0},
        {"a second at 10 ms", 0x10000, 10, 101, "100.0 fps", 1},
        {"a second and a bit: still the first measurement", 0x10000, 10, 150, "100.0 fps", 1},
        {"two seconds", 0x10000, 10, 201, "100.0 fps", 2},
        {"60 Hz-ish: 17 ms", 0x10000, 17, 60, "58.8 fps", 1},
        {"slow: 300 ms frames measure over 1.2 s", 0x10000, 300, 5, "3.3 fps", 1},
        {"one frame in a long while", 0x10000, 5000, 2, "0.2 fps", 1},
        {"across the tick count's wrap", 0xFFFFFF00u, 10, 101, "100.0 fps", 1},
        {"a hang of 70 s", 0x10000, 70000, 2, "0.0 fps", 1},
        {"fast: 1 ms", 0x10000, 1, 1001, "1000.0 fps", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameRateCount count;
        unsigned updates = 0;
        for (unsigned i = 0; i < c.frames; ++i) updates += CountFrame(count, c.first + i * c.interval);
        EXPECT_EQ(std::string(count.text), c.text);
        EXPECT_EQ(updates, c.updates);
    }
}

TEST(CountFrame, EachMeasurementIsItsOwn) {
    FrameRateCount count;
    uint32_t now = 1000;
    CountFrame(count, now);
    for (int i = 0; i < 50; ++i) CountFrame(count, now += 20);  // 50 fps for a second
    EXPECT_EQ(std::string(count.text), "50.0 fps");
    for (int i = 0; i < 25; ++i) CountFrame(count, now += 40);  // then 25 fps
    EXPECT_EQ(std::string(count.text), "25.0 fps");
}

}  // namespace
