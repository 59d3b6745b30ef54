// Where a top-level window appears on the host's screen.
#include <gtest/gtest.h>

#include "platform/display/window_placement.h"

namespace {

using platform::display::Placement;
using platform::display::PlaceWindow;

// `expected` is filled by position, in the order of Placement's fields: x, y, width, height,
// decorated, alwaysOnTop, coversScreen. Reordering those fields changes what each row means.
struct PlacementCase {
    const char* name;
    DWORD style;
    DWORD exStyle;
    RECT rect;
    RECT insets;
    Placement expected;
};

constexpr SIZE kScreen{800, 600};
constexpr DWORD kSaverStyle = WS_POPUP | WS_VISIBLE;
constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;

// The dialog's row, worked through: x = 100 + 3 = 103, y = 50 + 22 = 72, width = (510 - 3) - 103 =
// 404, height = (284 - 3) - 72 = 209. The captioned window over the whole screen goes the same
// way, since a caption rules out covering.
const PlacementCase kCases[] = {
    {"the saver's window", kSaverStyle, WS_EX_TOPMOST, {0, 0, 800, 600}, {}, {0, 0, 800, 600, false, true, true}},
    {"a full-screen popup not marked topmost", kSaverStyle, 0, {0, 0, 800, 600}, {}, {0, 0, 800, 600, false, true, true}},
    {"a popup larger than the screen", kSaverStyle, 0, {-10, -10, 900, 700}, {}, {0, 0, 800, 600, false, true, true}},
    {"a popup one pixel short of the screen", kSaverStyle, 0, {0, 0, 799, 600}, {}, {0, 0, 799, 600, false, false, false}},
    {"a dialog: its client area", kDialogStyle, 0, {100, 50, 510, 284}, {3, 22, 3, 3}, {103, 72, 404, 209, true, false, false}},
    {"a captioned window covering the screen", kDialogStyle, 0, {0, 0, 800, 600}, {3, 22, 3, 3}, {3, 22, 794, 575, true, false, false}},
    {"a topmost captioned window", kDialogStyle, WS_EX_TOPMOST, {10, 10, 110, 110}, {3, 22, 3, 3}, {13, 32, 94, 75, true, true, false}},
    {"an empty window", kSaverStyle, 0, {5, 6, 5, 6}, {}, {5, 6, 1, 1, false, false, false}},
};

TEST(WindowPlacement, EachKindOfWindowIsPlacedAsItMustLook) {
    for (const PlacementCase& c : kCases) {
        const Placement p = PlaceWindow(c.style, c.exStyle, c.rect, c.insets, kScreen);
        EXPECT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_EQ(p.y, c.expected.y) << c.name;
        EXPECT_EQ(p.width, c.expected.width) << c.name;
        EXPECT_EQ(p.height, c.expected.height) << c.name;
        EXPECT_EQ(p.decorated, c.expected.decorated) << c.name;
        EXPECT_EQ(p.alwaysOnTop, c.expected.alwaysOnTop) << c.name;
        EXPECT_EQ(p.coversScreen, c.expected.coversScreen) << c.name;
    }
}

// An empty rectangle at the origin meets all four edge comparisons against a 0 by 0 screen; only
// the demand for a positive screen size stops it from covering. The one-pixel minimum then gives
// the size.
TEST(WindowPlacement, WithoutAScreenNothingCoversIt) {
    const Placement p = PlaceWindow(kSaverStyle, WS_EX_TOPMOST, RECT{0, 0, 0, 0}, RECT{}, SIZE{0, 0});
    EXPECT_FALSE(p.coversScreen);
    EXPECT_EQ(p.width, 1);
    EXPECT_EQ(p.height, 1);
}

}  // namespace
