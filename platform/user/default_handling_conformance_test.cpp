// DefWindowProcW's handling of the messages the system sends, and the cursor calls.
#include <gtest/gtest.h>

#include <ostream>
#include <tuple>
#include <vector>

#include "platform/win32.h"

namespace {

// MAKEINTRESOURCEW(32512) and (32513) are IDC_ARROW and IDC_IBEAM; mingw-w64 spells those as ANSI
// names unless UNICODE is defined.

struct Seen {
    UINT message;
    WPARAM wParam;
    // True when the message came while SendMessageW was still running, false when it came out of
    // the queue afterwards.
    bool insideSend;
    bool operator==(const Seen& o) const { return message == o.message && wParam == o.wParam && insideSend == o.insideSend; }
};

// Lets a failed comparison print the messages in readable form instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{0x" << std::hex << s.message << " 0x" << s.wParam << std::dec << (s.insideSend ? " inside" : " later")
               << "}";
}

std::vector<Seen> seen;
bool sending = false;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    // Recorded before the default handling runs, so a message stands ahead of those it causes. The
    // low four bits of a system command belong to the system and are masked off; the other two
    // messages are noted with 0 so that the lists compare exactly.
    if (m == WM_CLOSE || m == WM_SYSCOMMAND || m == WM_DESTROY) seen.push_back({m, m == WM_SYSCOMMAND ? (w & 0xFFF0) : 0, sending});
    return DefWindowProcW(hwnd, m, w, l);
}

// Gives each test two hidden top-level windows, one of a class with neither brush nor cursor and
// one with a black brush and the arrow, to show what depends on the class.
class DefaultHandling : public testing::Test {
protected:
    void SetUp() override {
        // The list is global and would carry over messages from the test before.
        seen.clear();
        for (auto [name, brush, cursor] : {std::tuple{L"DefaultTestPlain", HBRUSH{}, HCURSOR{}},
                                           std::tuple{L"DefaultTestBrushed", static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)),
                                                      LoadCursorW(nullptr, MAKEINTRESOURCEW(32512))}}) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = RecordingProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.hbrBackground = brush;
            wc.hCursor = cursor;
            wc.lpszClassName = name;
            ASSERT_NE(RegisterClassW(&wc), 0);
        }
        plain = Make(L"DefaultTestPlain");
        brushed = Make(L"DefaultTestBrushed");
        ASSERT_TRUE(plain && brushed);
    }
    void TearDown() override {
        for (HWND h : {plain, brushed})
            if (IsWindow(h)) DestroyWindow(h);
        MSG msg;
        // Empties the queue, so that nothing posted here reaches the next test.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        // Comes after the windows are gone, because a class in use cannot be unregistered, and the
        // next SetUp would then fail to register it again.
        UnregisterClassW(L"DefaultTestPlain", GetModuleHandleW(nullptr));
        UnregisterClassW(L"DefaultTestBrushed", GetModuleHandleW(nullptr));
    }
    static HWND Make(const wchar_t* cls) {
        return CreateWindowExW(0, cls, L"", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // Sends a message and then runs the queue dry, noting which messages came inside the send.
    static void SendThenPump(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
        sending = true;
        SendMessageW(hwnd, m, w, l);
        // Cleared before the pump, so that posted messages are recorded as later ones.
        sending = false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    HWND plain = nullptr;
    HWND brushed = nullptr;
};

TEST_F(DefaultHandling, CloseDestroysTheWindow) {
    SendThenPump(plain, WM_CLOSE, 0, 0);
    // DestroyWindow sends WM_DESTROY directly, so it arrives before the outer send returns.
    const std::vector<Seen> expected{{WM_CLOSE, 0, true}, {WM_DESTROY, 0, true}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(IsWindow(plain));
}

TEST_F(DefaultHandling, SystemCloseCommandSendsClose) {
    SendThenPump(plain, WM_SYSCOMMAND, SC_CLOSE, 0);
    const std::vector<Seen> expected{{WM_SYSCOMMAND, SC_CLOSE, true}, {WM_CLOSE, 0, true}, {WM_DESTROY, 0, true}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(IsWindow(plain));
}

TEST_F(DefaultHandling, AltF4PostsTheSystemCloseCommand) {
    // Bit 29 of lParam: Alt is down.
    SendThenPump(plain, WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
    // The command is posted, so the key message returns first; close and destroy then follow from
    // its dispatch and are also marked as later.
    const std::vector<Seen> expected{{WM_SYSCOMMAND, SC_CLOSE, false}, {WM_CLOSE, 0, false}, {WM_DESTROY, 0, false}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(IsWindow(plain));
}

TEST_F(DefaultHandling, F4WithoutAltDoesNothing) {
    // The lParam holds only a repeat count of 1; with bit 29 clear, the test of 0x2000 in its high
    // word fails.
    SendThenPump(plain, WM_SYSKEYDOWN, VK_F4, 1);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(IsWindow(plain));
}

TEST_F(DefaultHandling, EraseFillsWithTheClassBrushOnly) {
    for (auto [hwnd, expected] : {std::pair{plain, LRESULT{0}}, std::pair{brushed, LRESULT{1}}}) {
        HDC dc = GetDC(hwnd);
        ASSERT_NE(dc, nullptr);
        // Calls the default handling directly and compares only zero with nonzero.
        EXPECT_EQ(DefWindowProcW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0, expected != 0);
        ReleaseDC(hwnd, dc);
    }
}

TEST_F(DefaultHandling, SimpleAnswers) {
    EXPECT_EQ(DefWindowProcW(plain, WM_NCHITTEST, 0, MAKELPARAM(5, 5)), HTCLIENT);
    // Without a parent to ask, the answer falls through to MA_ACTIVATE.
    EXPECT_EQ(DefWindowProcW(plain, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(plain), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_ACTIVATE);
    EXPECT_EQ(DefWindowProcW(plain, WM_NCACTIVATE, TRUE, 0), TRUE);
    EXPECT_EQ(DefWindowProcW(plain, WM_USER + 77, 1, 2), 0);
    EXPECT_EQ(DefWindowProcW(plain, WM_TIMER, 1, 0), 0);
}

TEST_F(DefaultHandling, SetCursorUsesTheClassCursorForTheClientArea) {
    HCURSOR arrow = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(LoadCursorW(nullptr, MAKEINTRESOURCEW(32513)), nullptr);
    EXPECT_NE(LoadCursorW(nullptr, MAKEINTRESOURCEW(32513)), arrow);
    // Starts with no cursor, so that the arrow seen later can only come from the class.
    SetCursor(nullptr);
    EXPECT_EQ(DefWindowProcW(plain, WM_SETCURSOR, reinterpret_cast<WPARAM>(plain), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              FALSE);
    EXPECT_EQ(GetCursor(), nullptr);  // no class cursor: it stays hidden
    // The documentation does not say what DefWindowProc returns here; Wine returns FALSE once it
    // has set the class cursor, and so does this platform.
    EXPECT_EQ(DefWindowProcW(brushed, WM_SETCURSOR, reinterpret_cast<WPARAM>(brushed), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              FALSE);
    EXPECT_EQ(GetCursor(), arrow);
    // SetCursor returns the cursor it replaces, so this checks the arrow once more while hiding
    // it.
    EXPECT_EQ(SetCursor(nullptr), arrow);
    SetCursor(arrow);
}

TEST(Cursor, SetCursorPosIsClampedToTheScreen) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    const int width = GetDeviceCaps(screen, HORZRES);
    const int height = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    POINT original{};
    ASSERT_TRUE(GetCursorPos(&original));
    struct Case {
        int x, y;
        LONG expectedX, expectedY;
    };
    // On a screen 640 wide, x = 690 becomes 639: the last pixel is the width less one, and each
    // axis is clamped alone.
    const Case cases[] = {
        {10, 20, 10, 20},
        {-5, -7, 0, 0},
        {width + 50, height + 50, width - 1, height - 1},
        {width, 3, width - 1, 3},
        {4, height, 4, height - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_TRUE(SetCursorPos(c.x, c.y));
        POINT p{};
        ASSERT_TRUE(GetCursorPos(&p));
        EXPECT_EQ(p.x, c.expectedX);
        EXPECT_EQ(p.y, c.expectedY);
    }
    // Puts the pointer back, since its position outlives the test.
    SetCursorPos(original.x, original.y);
}

}  // namespace
