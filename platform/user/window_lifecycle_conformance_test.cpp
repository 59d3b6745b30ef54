// Creation, activation and destruction of windows: the messages and their order, handle checks,
// window longs, class registration and window text.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace {

// Drives window creation, activation and destruction through the Win32 calls and compares the
// messages that arrive with exact lists. RecordingProc passes each message through Watched and
// Kept into the shared `seen` vector, then on to DefWindowProcW. A test that studies one call
// makes its windows first, clears `seen`, makes the call and compares the whole vector, so a
// missing, extra or reordered watched message fails it. SetUp resets the shared state and
// registers the class; TearDown has to destroy the windows before it unregisters that class.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    bool operator==(const Seen& o) const { return hwnd == o.hwnd && message == o.message && wParam == o.wParam; }
};

// Lets a failed comparison print readable entries. std::hex stays in force on a stream, so
// std::dec is restored before wParam is written.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{" << s.hwnd << " 0x" << std::hex << s.message << std::dec << " " << s.wParam << "}";
}

// Global because a window procedure is a plain function and cannot reach the fixture. SetUp clears
// it, so entries do not leak from one test to the next.
std::vector<Seen> seen;
// Zero leaves WM_CREATE to DefWindowProcW; any other value is returned from WM_CREATE as it is.
LRESULT createResult = 0;

// The messages whose order these tests check; others (the platform sends many) are ignored.
bool Watched(UINT m) {
    switch (m) {
    case WM_NCCREATE: case WM_CREATE: case WM_SHOWWINDOW: case WM_ACTIVATEAPP: case WM_NCACTIVATE:
    case WM_ACTIVATE: case WM_SETFOCUS: case WM_KILLFOCUS: case WM_DESTROY: case WM_NCDESTROY: case WM_ENABLE:
        return true;
    default:
        return false;
    }
}

// wParam is kept only where it is a flag the tests compare.
WPARAM Kept(UINT m, WPARAM w) {
    switch (m) {
    // Any nonzero flag counts as 1, so the lists do not depend on which true value was sent.
    case WM_SHOWWINDOW: case WM_ACTIVATEAPP: case WM_NCACTIVATE: case WM_ENABLE: return w ? 1 : 0;
    // The low word is the activation state (WA_ACTIVE and so on); the high word tells whether the
    // window is minimized and is dropped.
    case WM_ACTIVATE: return LOWORD(w);
    // For the focus messages wParam is the other window's handle. It is recorded as 0, so the
    // lists check who gets the message but not which window it names.
    default: return 0;
    }
}

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    // Recorded before the default handling runs, so messages that DefWindowProcW sends from inside
    // this one land after it in the list.
    if (Watched(m)) seen.push_back({hwnd, m, Kept(m, w)});
    if (m == WM_CREATE && createResult) return createResult;
    return DefWindowProcW(hwnd, m, w, l);
}

class Lifecycle : public testing::Test {
protected:
    void SetUp() override {
        seen.clear();
        createResult = 0;
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"LifecycleTestClass";
        // Room for two LONGs; WindowLongsDescribeTheWindow relies on offset 8 being just past the
        // end.
        wc.cbWndExtra = 8;
        ASSERT_NE(RegisterClassW(&wc), 0);
    }
    void TearDown() override {
        // Destroying a parent or owner takes its other windows with it, so later handles in `made`
        // may already be dead and are skipped.
        for (HWND h : made)
            if (IsWindow(h)) DestroyWindow(h);
        MSG msg;
        // Empties the queue, so that nothing posted during this test is picked up by the next one.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        // A class cannot be unregistered while a window of it exists, so this also fails when a
        // test leaves one behind.
        EXPECT_TRUE(UnregisterClassW(L"LifecycleTestClass", GetModuleHandleW(nullptr)));
    }
    // `parent` becomes the parent with WS_CHILD and the owner with WS_POPUP. The id travels in the
    // menu argument, which is a child id only for WS_CHILD. The position (10, 20) is what the
    // coordinate test adds its offsets to.
    HWND Make(DWORD style, HWND parent = nullptr, DWORD exStyle = 0, int id = 0) {
        HWND h = CreateWindowExW(exStyle, L"LifecycleTestClass", L"title", style, 10, 20, 200, 100, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
        if (h) made.push_back(h);
        return h;
    }
    std::vector<HWND> made;
};

TEST_F(Lifecycle, VisiblePopupIsCreatedThenShownThenActivatedThenFocused) {
    HWND w = Make(WS_POPUP | WS_VISIBLE);
    ASSERT_NE(w, nullptr);
    // No window was active before, so the program itself becomes active and WM_ACTIVATEAPP comes
    // once, ahead of the window's own activation. Nothing had the focus, so there is no
    // WM_KILLFOCUS.
    const std::vector<Seen> expected{
        {w, WM_NCCREATE, 0},   {w, WM_CREATE, 0},   {w, WM_SHOWWINDOW, 1},       {w, WM_ACTIVATEAPP, 1},
        {w, WM_NCACTIVATE, 1}, {w, WM_ACTIVATE, WA_ACTIVE}, {w, WM_SETFOCUS, 0},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    EXPECT_EQ(GetForegroundWindow(), w);
}

TEST_F(Lifecycle, ActivationMovesFromOneWindowToAnother) {
    HWND a = Make(WS_POPUP | WS_VISIBLE);
    HWND b = Make(WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(a && b);
    seen.clear();
    // The window created last, b, is the active one, and the call returns the window that was
    // active before.
    EXPECT_EQ(SetActiveWindow(a), b);
    // The program keeps the activation, so no WM_ACTIVATEAPP.
    const std::vector<Seen> expected{
        {b, WM_NCACTIVATE, 0}, {b, WM_ACTIVATE, WA_INACTIVE}, {a, WM_NCACTIVATE, 1},
        {a, WM_ACTIVATE, WA_ACTIVE}, {b, WM_KILLFOCUS, 0},    {a, WM_SETFOCUS, 0},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GetFocus(), a);
}

TEST_F(Lifecycle, SetFocusMovesBetweenChildren) {
    HWND top = Make(WS_POPUP | WS_VISIBLE);
    HWND one = Make(WS_CHILD | WS_VISIBLE, top, 0, 1);
    HWND two = Make(WS_CHILD | WS_VISIBLE, top, 0, 2);
    ASSERT_TRUE(top && one && two);
    // Showing the popup gave it the focus, and creating visible children did not take it away.
    EXPECT_EQ(SetFocus(one), top);
    seen.clear();
    EXPECT_EQ(SetFocus(two), one);
    // Both children share one top-level window, so the focus moves without any activation message.
    const std::vector<Seen> expected{{one, WM_KILLFOCUS, 0}, {two, WM_SETFOCUS, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GetFocus(), two);
}

TEST_F(Lifecycle, CreateReturningMinusOneFailsAndDestroysTheWindow) {
    // Minus one from WM_CREATE makes CreateWindowExW fail. Make then returns null and keeps
    // nothing for TearDown.
    createResult = -1;
    HWND w = Make(WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(w, nullptr);
    // Make returned null, so the first recorded message is the only source of the handle. The size
    // check keeps seen[0] from reading an empty vector.
    ASSERT_GE(seen.size(), 3u);
    HWND doomed = seen[0].hwnd;
    // The documentation says only that the window is destroyed; Wine sends WM_NCDESTROY without
    // WM_DESTROY.
    const std::vector<Seen> expected{{doomed, WM_NCCREATE, 0}, {doomed, WM_CREATE, 0}, {doomed, WM_NCDESTROY, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(IsWindow(doomed));
}

TEST_F(Lifecycle, DestroyTellsTheParentFirstAndFreesTheChildrenFirst) {
    HWND top = Make(WS_POPUP);
    HWND child = Make(WS_CHILD, top, 0, 1);
    HWND grandchild = Make(WS_CHILD, child, 0, 2);
    ASSERT_TRUE(top && child && grandchild);
    seen.clear();
    EXPECT_TRUE(DestroyWindow(top));
    // WM_DESTROY runs down from parent to child, and WM_NCDESTROY comes back up from the innermost
    // window. The windows were never shown, so no activation or focus messages mix in.
    const std::vector<Seen> expected{
        {top, WM_DESTROY, 0},          {child, WM_DESTROY, 0}, {grandchild, WM_DESTROY, 0},
        {grandchild, WM_NCDESTROY, 0}, {child, WM_NCDESTROY, 0}, {top, WM_NCDESTROY, 0},
    };
    EXPECT_EQ(seen, expected);
    for (HWND h : {top, child, grandchild}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(Lifecycle, DestroyingAnActiveOwnedWindowActivatesItsOwner) {
    HWND owner = Make(WS_POPUP | WS_VISIBLE);
    HWND owned = Make(WS_POPUP | WS_VISIBLE, owner);
    ASSERT_TRUE(owner && owned);
    ASSERT_EQ(GetActiveWindow(), owned);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    seen.clear();
    EXPECT_TRUE(DestroyWindow(owned));
    // The owner takes over the activation and the focus before the owned window gets WM_DESTROY,
    // while both handles are valid. The program stays active, so WM_ACTIVATEAPP is absent.
    const std::vector<Seen> expected{
        {owned, WM_NCACTIVATE, 0}, {owned, WM_ACTIVATE, WA_INACTIVE}, {owner, WM_NCACTIVATE, 1},
        {owner, WM_ACTIVATE, WA_ACTIVE}, {owned, WM_KILLFOCUS, 0}, {owner, WM_SETFOCUS, 0},
        {owned, WM_DESTROY, 0}, {owned, WM_NCDESTROY, 0},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
}

TEST_F(Lifecycle, DestroyingTheOnlyActiveWindowDeactivatesTheProgram) {
    HWND w = Make(WS_POPUP | WS_VISIBLE);
    ASSERT_EQ(GetActiveWindow(), w);
    seen.clear();
    EXPECT_TRUE(DestroyWindow(w));
    // No other window can take over, so the program is deactivated as well (WM_ACTIVATEAPP with 0)
    // and the focus ends at null.
    const std::vector<Seen> expected{
        {w, WM_NCACTIVATE, 0}, {w, WM_ACTIVATE, WA_INACTIVE}, {w, WM_ACTIVATEAPP, 0},
        {w, WM_KILLFOCUS, 0},  {w, WM_DESTROY, 0},            {w, WM_NCDESTROY, 0},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Lifecycle, DestroyingAVisibleChildHidesItAndGivesTheFocusToItsParent) {
    HWND top = Make(WS_POPUP | WS_VISIBLE);
    HWND child = Make(WS_CHILD | WS_VISIBLE, top, 0, 1);
    ASSERT_TRUE(top && child);
    SetFocus(child);
    seen.clear();
    EXPECT_TRUE(DestroyWindow(child));
    // The child is hidden first, then hands the focus to its parent, and only then is destroyed.
    // The top-level window stays active throughout.
    const std::vector<Seen> expected{
        {child, WM_SHOWWINDOW, 0}, {child, WM_KILLFOCUS, 0}, {top, WM_SETFOCUS, 0},
        {child, WM_DESTROY, 0},    {child, WM_NCDESTROY, 0},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GetFocus(), top);
}

TEST_F(Lifecycle, DestroyingTheOwnerDestroysItsOwnedWindowsFirst) {
    HWND owner = Make(WS_POPUP);
    HWND owned = Make(WS_POPUP, owner);
    ASSERT_TRUE(owner && owned);
    seen.clear();
    EXPECT_TRUE(DestroyWindow(owner));
    // Unlike a child, whose messages nest inside its parent's, an owned window receives both of
    // its messages before the owner receives its first.
    const std::vector<Seen> expected{
        {owned, WM_DESTROY, 0}, {owned, WM_NCDESTROY, 0}, {owner, WM_DESTROY, 0}, {owner, WM_NCDESTROY, 0}};
    EXPECT_EQ(seen, expected);
}

TEST_F(Lifecycle, EnableWindowSendsEnableAndReportsThePreviousState) {
    HWND w = Make(WS_POPUP);
    ASSERT_NE(w, nullptr);
    seen.clear();
    // EnableWindow returns whether the window was disabled before the call, not whether the call
    // succeeded.
    EXPECT_FALSE(EnableWindow(w, FALSE));  // it was enabled
    EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_TRUE(EnableWindow(w, FALSE));   // already disabled: no message
    EXPECT_TRUE(EnableWindow(w, TRUE));
    EXPECT_TRUE(IsWindowEnabled(w));
    // Three calls give two messages, because the second one changed nothing.
    const std::vector<Seen> expected{{w, WM_ENABLE, 0}, {w, WM_ENABLE, 1}};
    EXPECT_EQ(seen, expected);
}

TEST_F(Lifecycle, StaleAndNullHandlesFail) {
    HWND w = Make(WS_POPUP);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(DestroyWindow(w));
    for (HWND bad : {w, static_cast<HWND>(nullptr)}) {
        SCOPED_TRACE(bad ? "stale" : "null");
        RECT r{1, 2, 3, 4};
        POINT p{5, 6};
        wchar_t text[8] = L"x";
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_FALSE(DestroyWindow(bad));
        EXPECT_FALSE(GetClientRect(bad, &r));
        EXPECT_FALSE(GetWindowRect(bad, &r));
        EXPECT_FALSE(ClientToScreen(bad, &p));
        EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
        EXPECT_FALSE(MoveWindow(bad, 0, 0, 10, 10, TRUE));
        EXPECT_FALSE(SetWindowTextW(bad, L"y"));
        EXPECT_EQ(GetWindowTextW(bad, text, 8), 0);
        EXPECT_EQ(GetClassNameW(bad, text, 8), 0);
        EXPECT_EQ(GetWindowLongW(bad, GWL_STYLE), 0);
    }
    // Null means the thread or the screen for these; a stale handle fails.
    EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 0u);
    EXPECT_EQ(GetDC(w), nullptr);
    EXPECT_EQ(SendMessageW(w, WM_GETTEXTLENGTH, 0, 0), 0);
    // Cleared first, so that the 1400 below can only come from this PostMessageW.
    SetLastError(0);
    EXPECT_FALSE(PostMessageW(w, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), 1400u);  // ERROR_INVALID_WINDOW_HANDLE
}

TEST_F(Lifecycle, WindowLongsDescribeTheWindow) {
    HWND owner = Make(WS_POPUP);
    HWND w = Make(WS_POPUP | WS_CLIPCHILDREN, owner, WS_EX_TOPMOST);
    ASSERT_TRUE(owner && w);
    HWND child = Make(WS_CHILD, w, 0, 42);
    ASSERT_NE(child, nullptr);
    // The mask ignores style bits the system may add by itself. WS_VISIBLE is in the mask but not
    // in the expected value, which checks that it is off.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)) & (WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE),
              static_cast<DWORD>(WS_POPUP | WS_CLIPCHILDREN));
    EXPECT_TRUE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindowLongW(child, GWL_ID), 42);
    EXPECT_EQ(GetWindowLongPtrW(child, GWL_HWNDPARENT), reinterpret_cast<LONG_PTR>(w));
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_HWNDPARENT), reinterpret_cast<LONG_PTR>(owner));
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(RecordingProc));
    EXPECT_EQ(GetWindowLongW(w, GWL_USERDATA), 0);
    // The 0 here is the previous value, not a failure.
    EXPECT_EQ(SetWindowLongW(w, GWL_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongW(w, GWL_USERDATA), 1234);
    // Extra bytes: cbWndExtra is 8, so offsets 0 and 4 hold a LONG each and 8 is past the end.
    EXPECT_EQ(SetWindowLongW(w, 4, 77), 0);
    EXPECT_EQ(GetWindowLongW(w, 4), 77);
    // The write at offset 4 left the LONG at offset 0 alone.
    EXPECT_EQ(GetWindowLongW(w, 0), 0);
    SetLastError(0);
    // 0 is also a valid value, so only the last error shows that the index was refused.
    EXPECT_EQ(GetWindowLongW(w, 8), 0);
    EXPECT_EQ(GetLastError(), 1413u);  // ERROR_INVALID_INDEX
    EXPECT_EQ(GetParent(child), w);
    EXPECT_EQ(GetParent(w), owner);  // a popup's parent is its owner
    EXPECT_EQ(GetAncestor(child, GA_ROOT), w);
    EXPECT_EQ(GetAncestor(child, GA_PARENT), w);
    // GA_ROOT stops at the popup, while GA_ROOTOWNER goes on from child to w to owner.
    EXPECT_EQ(GetAncestor(child, GA_ROOTOWNER), owner);
}

TEST_F(Lifecycle, ClassNamesAreUniqueRegardlessOfCase) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"lifecycletestCLASS";
    SetLastError(0);
    EXPECT_EQ(RegisterClassW(&wc), 0);
    EXPECT_EQ(GetLastError(), 1410u);  // ERROR_CLASS_ALREADY_EXISTS
    HWND w = CreateWindowExW(0, L"LIFECYCLETESTCLASS", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(w, nullptr);
    // Created without Make, so it is added by hand; otherwise the class would still be in use when
    // TearDown unregisters it.
    made.push_back(w);
    wchar_t name[64]{};
    // The name comes back as registered, not as spelled in the create call; LifecycleTestClass has
    // 18 letters.
    EXPECT_EQ(GetClassNameW(w, name, 64), 18);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), u"LifecycleTestClass");
    EXPECT_EQ(GetClassNameW(w, name, 5), 4);  // truncated, terminated
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), u"Life");
    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClassAnywhere", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr),
              nullptr);
    EXPECT_EQ(FindWindowW(L"lifecycletestclass", nullptr), w);
}

TEST_F(Lifecycle, WindowTextGoesThroughTheDefaultHandling) {
    HWND w = Make(WS_POPUP);
    ASSERT_NE(w, nullptr);
    wchar_t text[16]{};
    EXPECT_EQ(GetWindowTextW(w, text, 16), 5);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"title");
    EXPECT_TRUE(SetWindowTextW(w, L"longer text"));
    EXPECT_EQ(GetWindowTextLengthW(w), 11);
    // The capacity includes the terminator, so 5 leaves room for four letters.
    EXPECT_EQ(GetWindowTextW(w, text, 5), 4);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"long");
    EXPECT_EQ(SendMessageW(w, WM_GETTEXTLENGTH, 0, 0), 11);
    EXPECT_EQ(FindWindowW(nullptr, L"longer text"), w);
}

TEST_F(Lifecycle, ChildrenArePlacedInTheirParentsClientArea) {
    HWND top = Make(WS_POPUP);
    ASSERT_NE(top, nullptr);
    // Not added to `made`: it goes when TearDown destroys its parent.
    HWND child = CreateWindowExW(0, L"LifecycleTestClass", L"", WS_CHILD, 5, 7, 30, 40, top, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(child, &r));
    // The popup has no frame, so its client area starts at its corner (10, 20). The child at (5,
    // 7) is then at (15, 27) on the screen, and its size of 30 by 40 puts the far corner at (45,
    // 67).
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 27);
    EXPECT_EQ(r.right, 45);
    EXPECT_EQ(r.bottom, 67);
    ASSERT_TRUE(GetClientRect(child, &r));
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 40);
    // (1, 2) in the child is (15 + 1, 27 + 2) = (16, 29) on the screen; taking away the popup's
    // (10, 20) gives (6, 9).
    POINT p{1, 2};
    ASSERT_TRUE(ClientToScreen(child, &p));
    EXPECT_EQ(p.x, 16);
    EXPECT_EQ(p.y, 29);
    ASSERT_TRUE(ScreenToClient(top, &p));
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 9);
    ASSERT_TRUE(MoveWindow(child, 1, 1, 8, 9, FALSE));
    ASSERT_TRUE(GetClientRect(child, &r));
    EXPECT_EQ(r.right, 8);
    EXPECT_EQ(r.bottom, 9);
}

}  // namespace
