// The display system a program picks from its environment.
#include <gtest/gtest.h>

#include "platform/startup/backend_choice.h"

namespace {

using platform::startup::ChooseDisplaySystem;
using platform::startup::DisplayEnvironment;
using platform::startup::DisplaySystem;

TEST(ChooseDisplaySystem, FollowsTheEnvironment) {
    constexpr auto X = DisplaySystem::X11;
    constexpr auto W = DisplaySystem::Wayland;
    struct Case {
        const char* what;
        DisplayEnvironment environment;
        DisplaySystem expected;
    };
    const Case cases[] = {
        {"an X session", {nullptr, true, false, true, false}, X},
        {"a Wayland session with XWayland", {nullptr, true, true, true, false}, X},
        {"a Wayland session without X", {nullptr, false, true, true, false}, W},
        {"no display named at all", {nullptr, false, false, true, false}, X},
        {"Wayland forced beside XWayland", {"wayland", true, true, true, false}, W},
        {"Wayland forced with no display named", {"wayland", false, false, true, false}, W},
        {"X forced in a Wayland session", {"x11", false, true, true, false}, X},
        {"an unknown value is no choice", {"mir", false, true, true, false}, W},
        {"an empty value is no choice", {"", true, true, true, false}, X},
        {"xscreensaver's window beats forced Wayland", {"wayland", true, true, true, true}, X},
        {"xscreensaver's window in a Wayland session", {nullptr, false, true, true, true}, X},
        {"no Wayland back end built", {"wayland", false, true, false, false}, X},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseDisplaySystem(c.environment), c.expected) << c.what;
}

}  // namespace
