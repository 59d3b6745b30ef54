/*
 * Runs AnimationOutput over a table of layouts and compares the index it returns with the expected
 * one.
 */
#include "platform/wayland/output_choice.h"

#include <gtest/gtest.h>

namespace platform::wayland {
namespace {

TEST(AnimationOutput, IsTheOutputAtTheOriginElseTheFirstAnnounced) {
    struct Case {
        const char* what;
        std::vector<OutputPlace> outputs;
        int expected;
    };
    const Case cases[] = {
        {"no output", {}, -1},
        {"one output", {{0, 0, true}}, 0},
        {"the second at the origin", {{1920, 0, true}, {0, 0, true}}, 1},
        {"none at the origin", {{100, 0, true}, {-1280, 0, true}}, 0},
        {"places not yet told", {{0, 0, false}, {0, 0, false}}, 0},
        {"only the second placed, at the origin", {{0, 0, false}, {0, 0, true}}, 1},
        {"left of the origin, then at it", {{-1280, 0, true}, {0, 0, true}, {1920, 0, true}}, 1},
    };
    // EXPECT_EQ does not end the test on a mismatch, so one run reports every failing row, named
    // by its text.
    for (const Case& c : cases) EXPECT_EQ(AnimationOutput(c.outputs), c.expected) << c.what;
}

}  // namespace
}  // namespace platform::wayland
