// Xft.dpi read from a resource database's text, and the whole factor it asks for.
#include "platform/x11/x11_dpi.h"

#include <gtest/gtest.h>

namespace {

TEST(X11InterfaceScale, XftDpiGivesTheNearestWholeFactorOfNinetySix) {
    const struct {
        const char* resources;
        int scale;
    } cases[] = {
        {nullptr, 1},
        {"", 1},
        {"Xft.dpi:\t96\n", 1},
        {"Xft.dpi:\t192\n", 2},
        {"Xft.dpi: 192.000000\n", 2},
        {"Xft.antialias:\t1\nXft.dpi:\t288\nXft.hinting:\t1\n", 3},
        {"Xft.dpi:\t143\n", 1},  // 1.49
        {"Xft.dpi:\t144\n", 2},  // 1.5 rounds up
        {"Xft.dpi:\t120\n", 1},
        {"Xft.dpi:\t48\n", 1},   // never below 1
        {"Xft.dpi:\t0\n", 1},
        {"Xft.dpi:\t-192\n", 1},
        {"Xft.dpi:\tlarge\n", 1},
        {"Xft.dpi:\t192x\n", 1},
        {"Xft.dpi:\t1e9\n", 1},  // no display has that
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 2},  // the last entry wins
        {"*dpi:\t192\n", 1},  // another resource's name
        {"Xft.dpiScale:\t192\n", 1},
        {"  Xft.dpi :  192  \r\n", 2},
        {"Xft.dpi:\t192", 2},  // no newline at the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::x11::InterfaceScaleFromResources(c.resources), c.scale)
            << (c.resources != nullptr ? c.resources : "(none)");
    }
}

}  // namespace
