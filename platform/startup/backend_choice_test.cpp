// The display system a program picks from its environment.
#include <gtest/gtest.h>

#include "platform/startup/backend_choice.h"

namespace {

using platform::startup::ChooseDisplaySystem;
using platform::startup::DisplayEnvironment;
using platform::startup::DisplaySystem;

// Runs every row through ChooseDisplaySystem and compares the answer; the rows are independent of
// one another, as the function keeps no state. Several come in pairs that differ in one value:
// with DISPLAY set and only the default socket there, save mode true gives Wayland and false gives
// X11.
TEST(ChooseDisplaySystem, FollowsTheEnvironment) {
    constexpr auto X = DisplaySystem::X11;
    constexpr auto W = DisplaySystem::Wayland;
    struct Case {
        const char* what;
        // Filled by position, so the seven values of a row follow the member order of
        // DisplayEnvironment. Six of them are bools: swapping two members there would still
        // compile and quietly change what the rows mean.
        DisplayEnvironment environment;
        // Depends on the order of the checks: in the last row a forced "wayland" still expects
        // X11, as waylandBuilt is false and is tested before forced. With "mir" neither name
        // matches, and WAYLAND_DISPLAY decides.
        DisplaySystem expected;
    };
    // forced, DISPLAY, WAYLAND_DISPLAY, the default socket, built, an X window to draw in, save mode
    const Case cases[] = {
        {"an X session's dialog", {nullptr, true, false, false, true, false, false}, X},
        {"an X session's saver", {nullptr, true, false, false, true, false, true}, X},
        {"a Wayland session's saver, XWayland beside it", {nullptr, true, true, true, true, false, true}, W},
        {"a Wayland session's dialog, XWayland beside it", {nullptr, true, true, true, true, false, false}, W},
        {"a Wayland session without X: the saver", {nullptr, false, true, true, true, false, true}, W},
        {"a Wayland session without X: the dialog", {nullptr, false, true, false, true, false, false}, W},
        {"the default socket alone: the saver", {nullptr, false, false, true, true, false, true}, W},
        {"the default socket alone: the dialog", {nullptr, false, false, true, true, false, false}, W},
        {"a compositor nested in an X session: its saver", {nullptr, true, false, true, true, false, true}, W},
        {"a compositor nested in an X session: the dialog stays on X", {nullptr, true, false, true, true, false, false}, X},
        {"no display named at all", {nullptr, false, false, false, true, false, true}, X},
        {"Wayland forced for the dialog in an X session", {"wayland", true, false, false, true, false, false}, W},
        {"Wayland forced with no display named", {"wayland", false, false, false, true, false, true}, W},
        {"X forced for the saver in a Wayland session", {"x11", false, true, true, true, false, true}, X},
        {"X forced for the dialog, XWayland beside it", {"x11", true, true, true, true, false, false}, X},
        {"an unknown value is no choice", {"mir", true, true, false, true, false, true}, W},
        {"an empty value is no choice", {"", true, false, false, true, false, false}, X},
        {"xscreensaver's window beats forced Wayland", {"wayland", true, true, true, true, true, true}, X},
        {"xscreensaver's window in a Wayland session", {nullptr, false, true, true, true, true, true}, X},
        {"no Wayland back end built", {"wayland", false, true, true, false, false, true}, X},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing row, named
    // by its text.
    for (const Case& c : cases) EXPECT_EQ(ChooseDisplaySystem(c.environment), c.expected) << c.what;
}

}  // namespace
