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
        {"an X session's dialog", {nullptr, true, false, true, false, false}, X},
        {"an X session's saver", {nullptr, true, false, true, false, true}, X},
        {"a Wayland session's saver, XWayland beside it", {nullptr, true, true, true, false, true}, W},
        {"a Wayland session's dialog goes to XWayland", {nullptr, true, true, true, false, false}, X},
        {"a Wayland session without X: the saver", {nullptr, false, true, true, false, true}, W},
        {"a Wayland session without X: the dialog", {nullptr, false, true, true, false, false}, W},
        {"no display named at all", {nullptr, false, false, true, false, true}, X},
        {"Wayland forced for the dialog beside XWayland", {"wayland", true, true, true, false, false}, W},
        {"Wayland forced with no display named", {"wayland", false, false, true, false, true}, W},
        {"X forced in a Wayland session", {"x11", false, true, true, false, true}, X},
        {"an unknown value is no choice", {"mir", true, true, true, false, true}, W},
        {"an empty value is no choice", {"", true, true, true, false, false}, X},
        {"xscreensaver's window beats forced Wayland", {"wayland", true, true, true, true, true}, X},
        {"xscreensaver's window in a Wayland session", {nullptr, false, true, true, true, true}, X},
        {"no Wayland back end built", {"wayland", false, true, false, false, true}, X},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseDisplaySystem(c.environment), c.expected) << c.what;
}

}  // namespace
