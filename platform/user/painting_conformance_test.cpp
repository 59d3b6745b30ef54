// Painting: a shown window is invalid and erased, WM_PAINT comes after posted messages and
// before timers, BeginPaint erases and validates, InvalidateRect / ValidateRect / UpdateWindow;
// and the size and move messages of creation and MoveWindow.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "platform/win32.h"

namespace {

// Records what a window procedure receives in a shared list and compares it with the expected
// messages. Proc appends to the list and, for WM_PAINT, keeps what BeginPaint reported; in the
// other direction, a test sets the answer that Proc gives to WM_ERASEBKGND. Tests create their
// window through Make and clear the list when earlier messages do not matter. UpdateWindow reaches
// Proc directly, while RunUntilTimer goes through the queue, which is where the order of posted,
// paint and timer messages shows.
struct Seen {
    UINT message;
    LPARAM lParam;  // only where the tests compare it
    bool operator==(const Seen& o) const { return message == o.message && lParam == o.lParam; }
};

// gtest uses this to print the lists when a comparison fails. The stream is set back to decimal
// because std::hex would otherwise stay in force.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{0x" << std::hex << s.message << " 0x" << s.lParam << std::dec << "}";
}

std::vector<Seen> seen;
// These two hold the values of the latest WM_PAINT. SetUp does not reset them, so they mean
// something just after a paint in the same test.
RECT lastPaint{};
BOOL lastErase = FALSE;
// Nonzero tells the sender that the background was erased; with 0, BeginPaint reports fErase as
// TRUE.
LRESULT eraseAnswer = 1;

LRESULT CALLBACK Proc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_PAINT: {
        // Recorded before BeginPaint, which may send WM_ERASEBKGND into this same procedure. The
        // list therefore reads paint, then erase.
        seen.push_back({m, 0});
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        EXPECT_NE(dc, nullptr);
        lastPaint = ps.rcPaint;
        lastErase = ps.fErase;
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        seen.push_back({m, 0});
        return eraseAnswer;
    case WM_SIZE:
    case WM_MOVE:
        // lParam packs two 16-bit values: the client width and height for WM_SIZE, the client
        // position for WM_MOVE.
        seen.push_back({m, l});
        break;
    case WM_TIMER:
    case WM_USER:
        seen.push_back({m, 0});
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, m, w, l);
}

class Painting : public testing::Test {
protected:
    void SetUp() override {
        seen.clear();
        eraseAnswer = 1;
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PaintingTestClass";
        ASSERT_NE(RegisterClassW(&wc), 0);
    }
    void TearDown() override {
        // The window must go before the loop below, since PM_REMOVE does not clear a pending
        // WM_PAINT and the loop would not end.
        if (IsWindow(window)) DestroyWindow(window);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        UnregisterClassW(L"PaintingTestClass", GetModuleHandleW(nullptr));
    }
    void Make(DWORD style) {
        // A plain WS_POPUP window has no frame, so its client area is also 120 by 80 and starts at
        // 30, 40.
        window = CreateWindowExW(0, L"PaintingTestClass", L"", style, 30, 40, 120, 80, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
    }
    // Dispatches every message until the queue has only timers left, then the first timer.
    static void RunUntilTimer() {
        MSG msg;
        // A timer must have been set beforehand, or GetMessageW blocks once the queue is empty.
        // The check follows the dispatch so that Proc has recorded the WM_TIMER.
        while (GetMessageW(&msg, nullptr, 0, 0)) {
            DispatchMessageW(&msg);
            if (msg.message == WM_TIMER) return;
        }
    }
    static std::vector<UINT> Messages() {
        std::vector<UINT> out;
        for (const Seen& s : seen) out.push_back(s.message);
        return out;
    }
    HWND window = nullptr;
};

TEST_F(Painting, CreationSendsSizeAndMoveAfterCreate) {
    Make(WS_POPUP);
    // Creation reports the size before the position; MoveWindow below reports them the other way
    // round.
    const std::vector<Seen> expected{{WM_SIZE, MAKELPARAM(120, 80)}, {WM_MOVE, MAKELPARAM(30, 40)}};
    EXPECT_EQ(seen, expected);
    seen.clear();
    ASSERT_TRUE(MoveWindow(window, 35, 40, 100, 80, FALSE));
    const std::vector<Seen> moved{{WM_MOVE, MAKELPARAM(35, 40)}, {WM_SIZE, MAKELPARAM(100, 80)}};
    EXPECT_EQ(seen, moved);
    seen.clear();
    ASSERT_TRUE(MoveWindow(window, 35, 40, 100, 80, FALSE));
    EXPECT_TRUE(seen.empty());  // nothing changed
}

TEST_F(Painting, AShownWindowIsPaintedAfterPostedMessagesAndBeforeTimers) {
    Make(WS_POPUP);
    seen.clear();
    SetTimer(window, 1, 10, nullptr);
    ShowWindow(window, SW_SHOW);
    // Copied before any message is dispatched, so an erase made by ShowWindow can be told from one
    // made later by BeginPaint.
    const std::vector<UINT> erasesAtShow = Messages();
    // Posted when the paint is already pending, yet expected ahead of it, because WM_PAINT is made
    // when no posted message is waiting.
    PostMessageW(window, WM_USER, 0, 0);
    RunUntilTimer();
    std::vector<UINT> order;
    for (UINT m : Messages())
        if (m == WM_USER || m == WM_PAINT || m == WM_TIMER) order.push_back(m);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
    // The whole client area was painted and had been erased.
    EXPECT_EQ(lastPaint.left, 0);
    EXPECT_EQ(lastPaint.top, 0);
    EXPECT_EQ(lastPaint.right, 120);
    EXPECT_EQ(lastPaint.bottom, 80);
    // Erased once, inside ShowWindow (as Wine does it), and not again by BeginPaint.
    EXPECT_EQ(std::count(erasesAtShow.begin(), erasesAtShow.end(), static_cast<UINT>(WM_ERASEBKGND)), 1);
    const std::vector<UINT> all = Messages();
    EXPECT_EQ(std::count(all.begin(), all.end(), static_cast<UINT>(WM_ERASEBKGND)), 1);
    KillTimer(window, 1);
}

TEST_F(Painting, InvalidateRectAccumulatesAndBeginPaintErasesWhenAsked) {
    Make(WS_POPUP | WS_VISIBLE);
    // A window created visible starts out invalid; painting it now gives the cases below an empty
    // update area to start from.
    UpdateWindow(window);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, window, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    struct Case {
        bool erase;
        LRESULT eraseAnswer;
        bool erased;     // WM_ERASEBKGND was sent
        BOOL fErase;     // what BeginPaint reported
    };
    const Case cases[] = {{false, 1, false, FALSE}, {true, 1, true, FALSE}, {true, 0, true, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.erase << " " << c.eraseAnswer);
        eraseAnswer = c.eraseAnswer;
        seen.clear();
        RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
        ASSERT_TRUE(InvalidateRect(window, &a, c.erase ? TRUE : FALSE));
        // FALSE here must not cancel an erase requested by the first call. The two areas merge
        // into their bounding rectangle: {10, 10, 20, 20} and {30, 5, 40, 15} give {10, 5, 40,
        // 20}.
        ASSERT_TRUE(InvalidateRect(window, &b, FALSE));
        ASSERT_TRUE(UpdateWindow(window));  // sends WM_PAINT at once
        EXPECT_EQ(Messages(), c.erased ? (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}) : (std::vector<UINT>{WM_PAINT}));
        EXPECT_EQ(lastErase, c.fErase);
        EXPECT_EQ(lastPaint.left, 10);
        EXPECT_EQ(lastPaint.top, 5);
        EXPECT_EQ(lastPaint.right, 40);
        EXPECT_EQ(lastPaint.bottom, 20);
        // Nothing is pending even when the erase was refused, because BeginPaint validates
        // whatever the answer.
        EXPECT_FALSE(PeekMessageW(&msg, window, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    }
}

TEST_F(Painting, ValidateRectRemovesThePendingPaint) {
    Make(WS_POPUP | WS_VISIBLE);
    UpdateWindow(window);
    InvalidateRect(window, nullptr, TRUE);
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, window, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, window);
    ASSERT_TRUE(ValidateRect(window, nullptr));
    EXPECT_FALSE(PeekMessageW(&msg, window, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    seen.clear();
    UpdateWindow(window);
    EXPECT_TRUE(seen.empty());  // nothing to paint, nothing sent
}

TEST_F(Painting, AHiddenWindowIsNotPainted) {
    Make(WS_POPUP);
    // The call succeeds, but a window without WS_VISIBLE is passed over when a WM_PAINT is looked
    // for.
    InvalidateRect(window, nullptr, TRUE);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, window, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

}  // namespace
