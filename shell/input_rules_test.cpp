/*
 * Checks the shell's input decisions without real windows or input: when cursor movement counts,
 * where a nudged cursor ends up, what the message hook does and which window receives help. The
 * first three are mostly tables of inputs and expected results. The window walk instead reads a
 * global map of fake handles through two callbacks, so its test fills the map before calling
 * FindHelpTarget.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "shell/input_rules.h"

namespace {

struct MoveCase {
    POINT first;
    POINT current;
    bool closes;
};

// The two distances are added and must exceed 3, so a sum of exactly 3 stays false. At the
// extremes each distance is 4294967295 and the sum 8589934590, which needs 64-bit arithmetic.
TEST(CursorMovedFarEnough, SumsBothDistancesFromTheFirstPoint) {
    const MoveCase cases[] = {
        {{100, 100}, {100, 100}, false},
        {{100, 100}, {101, 102}, false},  // 1 + 2 = 3
        {{100, 100}, {102, 98}, true},    // 2 + 2 = 4
        {{100, 100}, {96, 100}, true},    // 4 left
        {{100, 100}, {100, 103}, false},
        {{100, 100}, {100, 104}, true},
        {{100, 100}, {97, 100}, false},
        {{0, 0}, {-2, -2}, true},
        {{INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, true},  // no overflow at the extremes
        {{INT_MIN, 0}, {INT_MIN, 3}, false},
    };
    for (const MoveCase& c : cases) {
        EXPECT_EQ(CursorMovedFarEnough(c.first, c.current), c.closes)
            << c.first.x << "," << c.first.y << " -> " << c.current.x << "," << c.current.y;
    }
}

// The reference point stays fixed while the cursor moves, so single-pixel steps accumulate: the
// fourth gives distance 4 and is the first to count. Comparing with the previous position instead
// would never exceed 1.
TEST(CursorMovedFarEnough, SmallStepsAddUpFromTheFirstPoint) {
    POINT first{50, 50};
    POINT cursor = first;
    int movesUntilClose = 0;
    for (int i = 1; i <= 10 && movesUntilClose == 0; ++i) {
        cursor.x += 1;
        if (CursorMovedFarEnough(first, cursor)) movesUntilClose = i;
    }
    EXPECT_EQ(movesUntilClose, 4);
    // Wandering away and back within three pixels never closes.
    const POINT wander[] = {{51, 50}, {52, 51}, {51, 52}, {49, 51}, {48, 50}, {50, 47}};
    // The farthest of these points, such as (52, 51), are exactly 3 away from (50, 50).
    for (POINT p : wander) EXPECT_FALSE(CursorMovedFarEnough(first, p));
}

struct NudgeCase {
    POINT original;
    POINT readBack;
    POINT final;
};

// The read-back shows which coordinates accepted the step to original + 1. At the corner (639,
// 479) neither did, so both go one below the original. If either did, x becomes original + 1 and
// only y goes one below.
TEST(NudgeFinalPosition, StepsBackUpAndLeftOnlyWhenNeitherCoordinateMoved) {
    const NudgeCase cases[] = {
        {{320, 240}, {321, 241}, {321, 239}},  // middle of the screen
        {{639, 479}, {639, 479}, {638, 478}},  // bottom-right corner: nothing moved
        {{639, 200}, {639, 201}, {640, 199}},  // right edge: y moved, so x + 1 is asked again
        {{200, 479}, {201, 479}, {201, 478}},  // bottom edge
    };
    for (const NudgeCase& c : cases) {
        POINT f = NudgeFinalPosition(c.original, c.readBack);
        EXPECT_EQ(f.x, c.final.x);
        EXPECT_EQ(f.y, c.final.y);
    }
}

struct HookCase {
    int code;
    UINT message;
    WPARAM wParam;
    HelpHookAction action;
};

// A negative code is passed on before the message is looked at, and non-negative codes other than
// the dialog one are ignored. The whole wParam is compared, so VK_F1 with a higher bit set does
// not match.
TEST(DecideHelpHook, OnlyF1KeyDownInADialogPostsHelp) {
    const HookCase cases[] = {
        {MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, HelpHookAction::PostHelp},
        {MSGF_DIALOGBOX, WM_KEYUP, VK_F1, HelpHookAction::PassOn},
        {MSGF_DIALOGBOX, WM_SYSKEYDOWN, VK_F1, HelpHookAction::PassOn},  // Alt+F1
        {MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1 + 1, HelpHookAction::PassOn},
        {MSGF_DIALOGBOX, WM_CHAR, VK_F1, HelpHookAction::PassOn},
        {MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1 | 0x10000, HelpHookAction::PassOn},
        {-1, WM_KEYDOWN, VK_F1, HelpHookAction::PassOn},
        {INT_MIN, WM_KEYDOWN, VK_F1, HelpHookAction::PassOn},
        {MSGF_MESSAGEBOX, WM_KEYDOWN, VK_F1, HelpHookAction::Ignore},
        {MSGF_MENU, WM_KEYDOWN, VK_F1, HelpHookAction::Ignore},
        {MSGF_SCROLLBAR, WM_MOUSEMOVE, 0, HelpHookAction::Ignore},
    };
    for (const HookCase& c : cases) {
        EXPECT_EQ(DecideHelpHook(c.code, c.message, c.wParam), c.action) << c.code << " " << c.message;
    }
}

// A window tree of fake handles for the walk.
std::map<HWND, std::pair<LONG, HWND>> tree;
HWND H(uintptr_t n) { return reinterpret_cast<HWND>(n); }
// A handle missing from the map has style 0, so it counts as a non-child and the walk stops there.
LONG StyleOf(HWND w) { return tree.count(w) ? tree[w].first : 0; }
HWND ParentOf(HWND w) { return tree.count(w) ? tree[w].second : nullptr; }

// A child's parent is followed, but a popup's owner is not, although the map stores both in the
// same slot.
TEST(FindHelpTarget, WalksUpToTheFirstWindowThatIsNotAChild) {
    const LONG child = static_cast<LONG>(WS_CHILD | WS_VISIBLE);
    const LONG popup = static_cast<LONG>(WS_POPUP | WS_CAPTION);
    tree = {
        {H(1), {popup, H(9)}},       // dialog, owned by 9
        {H(9), {popup, nullptr}},    // the owner: never reached
        {H(2), {child, H(1)}},       // edit in the dialog
        {H(3), {child, H(1)}},       // child window in the dialog
        {H(4), {child, H(3)}},       // control in that child window
        {H(5), {child, nullptr}},    // child whose parent reads as null
        {H(6), {child, H(5)}},
    };
    EXPECT_EQ(FindHelpTarget(H(2), StyleOf, ParentOf), H(1));
    // Takes two steps, 4 to 3 to 1, and stops at the popup before reaching its owner 9.
    EXPECT_EQ(FindHelpTarget(H(4), StyleOf, ParentOf), H(1));
    EXPECT_EQ(FindHelpTarget(H(1), StyleOf, ParentOf), H(1));
    EXPECT_EQ(FindHelpTarget(H(5), StyleOf, ParentOf), H(5));
    // Window 5 is a child too, but its parent is null, so the last valid window is returned.
    EXPECT_EQ(FindHelpTarget(H(6), StyleOf, ParentOf), H(5));
}

}  // namespace
