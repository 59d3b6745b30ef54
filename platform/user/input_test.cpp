// Input from the back end as messages: where keys and mouse events go, their parameters, the
// messages sent before them (activation, WM_SETCURSOR), double clicks, disabled windows and the
// back end's close, deactivation and end events. Driven through the headless back end.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/win32.h"

namespace {

// One recorded message. Equality covers all four fields, so comparing `seen` with an expected list
// checks the order and the number of messages as well as their parameters.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Seen& o) const {
        return hwnd == o.hwnd && message == o.message && wParam == o.wParam && lParam == o.lParam;
    }
};

// Used by gtest to print a failed comparison. The stream's hex mode is sticky, so it is set back
// to decimal at the end.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{" << s.hwnd << " 0x" << std::hex << s.message << " 0x" << s.wParam << " 0x" << s.lParam << std::dec
               << "}";
}

// Filled by Proc for every window of these classes. Creating and activating windows records
// messages too, so the tests pump and clear this again just before the action they measure.
std::vector<Seen> seen;

// Only these messages are recorded. The exact lists below would otherwise have to name painting,
// hit testing and creation messages as well. A test that expects a message not listed here must
// add it, or it will never be seen.
bool Watched(UINT m) {
    switch (m) {
    case WM_SETCURSOR: case WM_MOUSEACTIVATE: case WM_ACTIVATE: case WM_ACTIVATEAPP: case WM_NCACTIVATE:
    case WM_SETFOCUS: case WM_KILLFOCUS: case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_KEYDOWN: case WM_KEYUP:
    case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_CHAR: case WM_SYSCHAR: case WM_SYSCOMMAND: case WM_DESTROY:
        return true;
    default:
        return false;
    }
}

// Records before calling DefWindowProcW, so whatever the default handling sends onward appears
// after the message that caused it.
LRESULT CALLBACK Proc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (Watched(m)) {
        // Handles in wParam are kept; other parameters as they are, WM_ACTIVATE's lParam dropped.
        seen.push_back({hwnd, m, w, m == WM_ACTIVATE || m == WM_SETFOCUS || m == WM_KILLFOCUS || m == WM_NCACTIVATE ||
                                            m == WM_ACTIVATEAPP
                                        ? 0
                                        : l});
    }
    return DefWindowProcW(hwnd, m, w, l);
}

class Input : public testing::Test {
protected:
    // Both class names are registered anew for each test. RegisterClassW refuses a duplicate, so
    // in one process this relies on headless::Start dropping the classes of the test before.
    void SetUp() override {
        headless::Options options;
        options.cursor = POINT{0, 0};
        headless::Start(options);
        seen.clear();
        for (auto [name, style] : {std::pair{L"InputPlain", 0u}, std::pair{L"InputDouble", UINT{CS_DBLCLKS}}}) {
            WNDCLASSW wc{};
            wc.style = style;
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = name;
            ASSERT_NE(RegisterClassW(&wc), 0);
        }
    }
    // With a parent, x and y are relative to the parent's client area; without one they are screen
    // coordinates. A popup without further styles has no frame, so its client origin is (x, y),
    // and the expected mouse coordinates are simple differences.
    static HWND Make(const wchar_t* cls, int x, int y, int w, int h, HWND parent = nullptr, DWORD style = 0) {
        const DWORD kind = parent ? WS_CHILD : WS_POPUP;
        return CreateWindowExW(0, cls, L"", kind | WS_VISIBLE | style, x, y, w, h, parent, nullptr, nullptr, nullptr);
    }
    // Takes every message there is, as a message loop does.
    static void Pump() {
        // PeekMessageW returns when nothing is left, where GetMessageW would wait.
        // TranslateMessage is needed for the WM_CHAR and WM_SYSCHAR messages that the key tests
        // expect.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    static WPARAM H(HWND h) { return reinterpret_cast<WPARAM>(h); }
};

TEST_F(Input, AClickAsksForTheCursorThenGivesClientCoordinates) {
    HWND w = Make(L"InputPlain", 100, 50, 200, 100);
    Pump();
    seen.clear();
    headless::ClickAt(130, 70);
    Pump();
    // The window's client area starts at (100, 50), so the screen point (130, 70) becomes (30,
    // 20). Each mouse message is preceded by its own WM_SETCURSOR, whose lParam holds the hit test
    // code and the mouse message about to come. MK_LBUTTON is set on the press but already gone on
    // the release.
    const std::vector<Seen> expected{
        {w, WM_SETCURSOR, H(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)},
        {w, WM_MOUSEMOVE, 0, MAKELPARAM(30, 20)},
        {w, WM_SETCURSOR, H(w), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 20)},
        {w, WM_SETCURSOR, H(w), MAKELPARAM(HTCLIENT, WM_LBUTTONUP)},
        {w, WM_LBUTTONUP, 0, MAKELPARAM(30, 20)},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(Input, AChildUnderTheCursorGetsTheMouseInItsOwnCoordinates) {
    HWND top = Make(L"InputPlain", 0, 0, 200, 200);
    HWND child = Make(L"InputPlain", 50, 60, 40, 40, top);
    Pump();
    seen.clear();
    // Both moves are queued before anything is pumped, and each must still arrive at its own
    // window. For the child at (50, 60), the point (55, 70) becomes (5, 10).
    headless::MoveMouse(55, 70);
    headless::MoveMouse(10, 10);
    Pump();
    // The child's DefWindowProc passes WM_SETCURSOR on to its parent.
    const std::vector<Seen> expected{
        {child, WM_SETCURSOR, H(child), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)},
        {top, WM_SETCURSOR, H(child), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)},
        {child, WM_MOUSEMOVE, 0, MAKELPARAM(5, 10)},
        {top, WM_SETCURSOR, H(top), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)},
        {top, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10)},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(Input, AClickIntoAnInactiveWindowActivatesItFirst) {
    HWND back = Make(L"InputPlain", 0, 0, 50, 50);
    // Created last, so it holds the activation when the click comes.
    HWND front = Make(L"InputPlain", 100, 0, 50, 50);
    Pump();
    ASSERT_EQ(GetActiveWindow(), front);
    seen.clear();
    // The move is taken and its messages dropped first, so that the list below starts with the
    // press alone.
    headless::MoveMouse(10, 10);
    Pump();
    seen.clear();
    headless::ButtonDown(0);
    Pump();
    // The window is asked through WM_MOUSEACTIVATE, then the old window is deactivated before the
    // new one is activated, then the focus moves, and only after that does the press arrive.
    // WM_ACTIVATEAPP is watched but absent, because the activation stays within the program.
    const std::vector<Seen> expected{
        {back, WM_MOUSEACTIVATE, H(back), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {front, WM_NCACTIVATE, 0, 0},
        {front, WM_ACTIVATE, WA_INACTIVE, 0},
        {back, WM_NCACTIVATE, 1, 0},
        {back, WM_ACTIVATE, WA_CLICKACTIVE, 0},
        {front, WM_KILLFOCUS, H(back), 0},
        {back, WM_SETFOCUS, H(front), 0},
        {back, WM_SETCURSOR, H(back), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {back, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10)},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GetActiveWindow(), back);
}

TEST_F(Input, ADisabledWindowGetsNoInput) {
    HWND owner = Make(L"InputPlain", 0, 0, 100, 100);
    Pump();
    EnableWindow(owner, FALSE);
    // Cleared after the disabling, so that messages caused by EnableWindow itself do not count as
    // input.
    seen.clear();
    headless::ClickAt(10, 10);
    headless::PressKey('A');
    Pump();
    EXPECT_TRUE(seen.empty());
    EnableWindow(owner, TRUE);
    SetFocus(owner);
    // Drops the messages of SetFocus; otherwise they alone could satisfy the last check.
    seen.clear();
    headless::ClickAt(20, 20);
    Pump();
    EXPECT_FALSE(seen.empty());
}

TEST_F(Input, DoubleClicksOnlyForClassesThatAskForThem) {
    // The second value is the message expected for the second press of a quick pair.
    for (auto [cls, second] : {std::pair{L"InputPlain", UINT{WM_LBUTTONDOWN}}, std::pair{L"InputDouble", UINT{WM_LBUTTONDBLCLK}}}) {
        SCOPED_TRACE(second);
        HWND w = Make(cls, 0, 0, 100, 100);
        Pump();
        // Both clicks are queued at the same point before any message is taken, so the second
        // press falls within the double click's time and distance. In the second round the first
        // press must still be a plain WM_LBUTTONDOWN, although presses at that point on the
        // earlier window came just before.
        headless::ClickAt(10, 10);
        headless::Click(0);
        std::vector<UINT> presses;
        seen.clear();
        Pump();
        for (const Seen& s : seen)
            if (s.message == WM_LBUTTONDOWN || s.message == WM_LBUTTONDBLCLK) presses.push_back(s.message);
        EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, second}));
        DestroyWindow(w);
        Pump();
    }
}

TEST_F(Input, KeysGoToTheFocusWithTheUsualParameters) {
    HWND top = Make(L"InputPlain", 0, 0, 100, 100);
    HWND child = Make(L"InputPlain", 0, 0, 10, 10, top);
    Pump();
    // The child gets the focus while its parent stays the active window, so the list shows that
    // keys follow the focus.
    SetFocus(child);
    seen.clear();
    headless::KeyDown(VK_SHIFT);
    headless::PressKey('Q');
    headless::KeyUp(VK_SHIFT);
    headless::KeyDown(VK_MENU);
    headless::PressKey('X');
    headless::KeyUp(VK_MENU);
    headless::PressKey(VK_F10);
    Pump();
    // Bit 31 says the key is being released, bit 30 that it was down before, and the low word is a
    // repeat count of 1.
    constexpr LPARAM up = static_cast<LPARAM>(0xC0000001u);
    // Bit 29, set while Alt is held.
    constexpr LPARAM alt = 1 << 29;
    // Shift makes the character 'Q', while Alt+X without Shift gives 'x'. Alt's own release is
    // still a system key message but lacks bit 29, since Alt is up by then. F10 is a system key
    // without Alt and so never has that bit. WM_SYSCOMMAND is watched too, so the list also
    // requires that none is sent here.
    const std::vector<Seen> expected{
        {child, WM_KEYDOWN, VK_SHIFT, 1},
        {child, WM_KEYDOWN, 'Q', 1},
        {child, WM_CHAR, 'Q', 1},
        {child, WM_KEYUP, 'Q', up},
        {child, WM_KEYUP, VK_SHIFT, up},
        {child, WM_SYSKEYDOWN, VK_MENU, 1 | alt},
        {child, WM_SYSKEYDOWN, 'X', 1 | alt},
        {child, WM_SYSCHAR, 'x', 1 | alt},
        {child, WM_SYSKEYUP, 'X', up | alt},
        {child, WM_SYSKEYUP, VK_MENU, up},
        {child, WM_SYSKEYDOWN, VK_F10, 1},
        {child, WM_SYSKEYUP, VK_F10, up},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(Input, ARepeatedPressSaysTheKeyWasAlreadyDown) {
    HWND w = Make(L"InputPlain", 0, 0, 100, 100);
    Pump();
    seen.clear();
    headless::KeyDown(VK_LEFT);
    headless::KeyDown(VK_LEFT);
    headless::KeyUp(VK_LEFT);
    Pump();
    // The second press differs only in bit 30, the key's previous state. The repeat count stays 1,
    // since each press is its own message.
    const std::vector<Seen> expected{
        {w, WM_KEYDOWN, VK_LEFT, 1},
        {w, WM_KEYDOWN, VK_LEFT, 1 | (1 << 30)},
        {w, WM_KEYUP, VK_LEFT, static_cast<LPARAM>(0xC0000001u)},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(Input, KeyStateFollowsTheMessagesTaken) {
    HWND w = Make(L"InputPlain", 0, 0, 100, 100);
    Pump();
    // The Pump above has drained the posted messages, which are taken ahead of input, so the next
    // message must be this key.
    headless::KeyDown(VK_SHIFT);
    MSG msg{};
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);  // not taken yet
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, w);
    // The high bit means the key is down; the low bit flips with each press. Both change when the
    // message is removed from the queue, not when the back end reports the key.
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, 1);  // toggled by the press
    headless::KeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(Input, WithoutAFocusKeysGoToTheActiveWindowAsSystemKeys) {
    HWND w = Make(L"InputPlain", 0, 0, 100, 100);
    Pump();
    // Takes the focus away but leaves the window active, which is the case being tested.
    SetFocus(nullptr);
    ASSERT_EQ(GetActiveWindow(), w);
    seen.clear();
    headless::KeyDown('A');
    Pump();
    ASSERT_FALSE(seen.empty());
    // Bit 29 is clear because Alt is not held; the message is a system key only for want of a
    // focus.
    EXPECT_EQ(seen[0], (Seen{w, WM_SYSKEYDOWN, 'A', 1}));
}

TEST_F(Input, CaptureTakesTheMouseWhereverItIs) {
    HWND a = Make(L"InputPlain", 0, 0, 50, 50);
    Make(L"InputPlain", 100, 100, 50, 50);
    Pump();
    SetCapture(a);
    seen.clear();
    // This point lies inside the second window, which would get the move without the capture. The
    // capturing window starts at (0, 0), so its client coordinates equal the screen's, and they
    // may lie outside its 50 by 50 area.
    headless::MoveMouse(120, 110);
    Pump();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (Seen{a, WM_MOUSEMOVE, 0, MAKELPARAM(120, 110)}));
    ReleaseCapture();
}

// The order Wine shows when a window of another thread takes the activation (a conformance test
// cannot do that: the native build has one thread).
TEST_F(Input, DeactivationByAnotherProgram) {
    HWND w = Make(L"InputPlain", 0, 0, 100, 100);
    Pump();
    seen.clear();
    headless::DeactivateApp();
    Pump();
    // WM_KILLFOCUS comes last, with a null window in wParam because no window of this program
    // takes the focus.
    const std::vector<Seen> expected{
        {w, WM_NCACTIVATE, 0, 0}, {w, WM_ACTIVATE, WA_INACTIVE, 0}, {w, WM_ACTIVATEAPP, 0, 0}, {w, WM_KILLFOCUS, 0, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(Input, TheProgramGetsTheActivationBack) {
    HWND w = Make(L"InputPlain", 0, 0, 100, 100);
    Pump();
    headless::DeactivateApp();
    Pump();
    seen.clear();
    headless::ActivateApp();
    Pump();
    // WM_ACTIVATEAPP now leads instead of coming third, and the window that was active before gets
    // the activation back as WA_ACTIVE, not as a click.
    const std::vector<Seen> expected{
        {w, WM_ACTIVATEAPP, 1, 0}, {w, WM_NCACTIVATE, 1, 0}, {w, WM_ACTIVATE, WA_ACTIVE, 0}, {w, WM_SETFOCUS, 0, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GetActiveWindow(), w);
}

TEST_F(Input, SetCursorNullHidesTheCursorOnTheBackEnd) {
    EXPECT_TRUE(headless::CursorVisible());
    // SetCursor returns the previous cursor, so the non-null result shows that one was set from
    // the start.
    HCURSOR arrow = SetCursor(nullptr);
    EXPECT_NE(arrow, nullptr);
    EXPECT_FALSE(headless::CursorVisible());
    SetCursor(arrow);
    EXPECT_TRUE(headless::CursorVisible());
}

TEST_F(Input, TheCloseBoxSendsTheCloseCommand) {
    HWND w = Make(L"InputPlain", 0, 0, 100, 100, nullptr, WS_CAPTION | WS_SYSMENU);
    Pump();
    seen.clear();
    headless::CloseBox(w);
    Pump();
    // Checked first because front() and back() need a non-empty list. The messages in between are
    // left open; only the command at the start and the destruction at the end are fixed.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), (Seen{w, WM_SYSCOMMAND, SC_CLOSE, 0}));
    EXPECT_EQ(seen.back(), (Seen{w, WM_DESTROY, 0, 0}));
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(Input, AnEndRequestClosesEveryTopLevelWindowEvenDisabledOnesOrQuits) {
    HWND below = Make(L"InputPlain", 0, 0, 100, 100);
    HWND disabled = Make(L"InputPlain", 10, 10, 100, 100, nullptr, WS_DISABLED);
    HWND child = Make(L"InputPlain", 0, 0, 10, 10, below);
    Pump();
    headless::EndProgram();
    Pump();  // takes the request, which posts the close messages
    Pump();
    EXPECT_FALSE(IsWindow(below));
    EXPECT_FALSE(IsWindow(disabled));
    EXPECT_FALSE(IsWindow(child));
    MSG msg{};
    // Closing the windows must not end the loop as well. Proc never calls PostQuitMessage, so a
    // WM_QUIT here could only come from the end request. PM_NOREMOVE leaves the queue as it is.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    // With no window to close, the thread's loop is ended.
    headless::EndProgram();
    // GetMessageW returns FALSE for WM_QUIT alone; wParam carries the exit code.
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(Input, TypeTextPressesTheKeysOfTheText) {
    HWND w = Make(L"InputPlain", 0, 0, 100, 100);
    Pump();
    seen.clear();
    // The capital B needs Shift, whose key messages are recorded but give no WM_CHAR, so only the
    // characters are compared.
    headless::TypeText(u"a-B 7");
    Pump();
    std::u16string typed;
    for (const Seen& s : seen)
        if (s.message == WM_CHAR && s.hwnd == w) typed.push_back(static_cast<char16_t>(s.wParam));
    EXPECT_TRUE(typed == u"a-B 7");
}

}  // namespace
