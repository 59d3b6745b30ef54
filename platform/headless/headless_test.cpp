// The headless back end: its virtual clock, script, time limit, idle callbacks, counters and the
// composed screen.
#include "platform/headless/headless.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace {

// Drives window programs on the headless back end in virtual time and checks the messages, clock
// readings and pixels that result. Each test calls Begin before it makes a window; that restarts
// the back end and registers a class whose procedure, Proc, logs chosen messages in the two
// vectors here. Tests then set timers, script actions or draw, and pump messages with Next or a
// GetMessageW loop of their own, since the clock moves on when the program waits. The vectors
// outlive a test, so Begin empties them.
std::vector<UINT> seen;
// The windows that heard of a new screen size, and what they heard.
std::vector<std::pair<HWND, LPARAM>> displayChanges;

LRESULT CALLBACK Proc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    // Only these kinds are logged, so that paints, key-ups and activation messages cannot disturb
    // the exact list the script test expects.
    if (m == WM_TIMER || m == WM_KEYDOWN || m == WM_USER) seen.push_back(m);
    if (m == WM_DISPLAYCHANGE) displayChanges.emplace_back(hwnd, l);
    return DefWindowProcW(hwnd, m, w, l);
}

class Headless : public testing::Test {
protected:
    void Begin(headless::Options options = {}) {
        // Start comes before the registration: a second Begin in one test registers the same class
        // name again and expects that to succeed.
        headless::Start(options);
        seen.clear();
        displayChanges.clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = L"HeadlessTestClass";
        // The ASSERT macros return from the function with no value, so a helper that uses one has
        // to be void.
        ASSERT_NE(RegisterClassW(&wc), 0);
    }
    // x, y, w and h give the whole window. The default style has no frame, so there client (0, 0)
    // is also the window's corner.
    HWND Make(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE, DWORD exStyle = 0) {
        return CreateWindowExW(exStyle, L"HeadlessTestClass", L"", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    }
    // The next message that is not a paint, dispatched.
    static MSG Next() {
        MSG msg{};
        // WM_QUIT makes GetMessageW return zero and end the loop, but msg still holds it, so
        // callers can compare the result with WM_QUIT.
        while (GetMessageW(&msg, nullptr, 0, 0)) {
            DispatchMessageW(&msg);
            if (msg.message != WM_PAINT) break;
        }
        return msg;
    }
    // r is in client coordinates, because GetDC gives a context for the client area. The brush is
    // never selected into it, so it can be deleted before the release.
    static void Fill(HWND hwnd, RECT r, COLORREF color) {
        HDC dc = GetDC(hwnd);
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        ReleaseDC(hwnd, dc);
    }
};

TEST_F(Headless, StartResetsTheClockAndTheWindowManager) {
    Begin();
    EXPECT_EQ(headless::Now(), 0u);
    EXPECT_EQ(GetTickCount(), 0x10000u);
    HWND w = Make(0, 0, 10, 10);
    ASSERT_NE(w, nullptr);
    SetTimer(w, 1, 10, nullptr);
    // Waiting for the tick moves the clock to 10 and counts one timer message, which gives the
    // second Begin something to reset.
    Next();
    EXPECT_EQ(headless::Now(), 10u);
    Begin();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(headless::Now(), 0u);
    EXPECT_EQ(headless::TimerMessages(), 0u);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(Headless, TheClockJumpsToEachDueTimer) {
    Begin();
    HWND w = Make(0, 0, 10, 10);
    // Timer 1 is due at 50, 100 and 150 and timer 2 at 120, so four waits see both timers
    // interleaved.
    ASSERT_EQ(SetTimer(w, 1, 50, nullptr), 1u);
    ASSERT_EQ(SetTimer(w, 2, 120, nullptr), 2u);
    std::vector<std::pair<uint64_t, WPARAM>> ticks;
    for (int i = 0; i < 4; ++i) {
        MSG m = Next();
        ASSERT_EQ(m.message, static_cast<UINT>(WM_TIMER));
        ticks.emplace_back(headless::Now(), m.wParam);
        // Message times are on the GetTickCount scale, which starts at 0x10000 and not at 0.
        EXPECT_EQ(m.time, static_cast<DWORD>(0x10000 + headless::Now()));
    }
    EXPECT_EQ(ticks, (std::vector<std::pair<uint64_t, WPARAM>>{{50, 1}, {100, 1}, {120, 2}, {150, 1}}));
    EXPECT_EQ(headless::TimerMessages(), 4u);
}

TEST_F(Headless, ShortPeriodsAreRaisedToTheMinimum) {
    for (UINT period : {0u, 1u, 9u, 10u}) {
        SCOPED_TRACE(period);
        // Restarting for each period puts the clock back to 0, so the expected times are the same
        // in each round: 10, then 20.
        Begin();
        HWND w = Make(0, 0, 10, 10);
        SetTimer(w, 1, period, nullptr);
        Next();
        EXPECT_EQ(headless::Now(), 10u);
        Next();
        EXPECT_EQ(headless::Now(), 20u);
    }
}

TEST_F(Headless, ScriptedActionsRunInTimeOrderWhenTheProgramWaits) {
    Begin();
    HWND w = Make(0, 0, 10, 10);
    std::vector<std::pair<int, uint64_t>> ran;
    // Added first but due last. The two actions at 200 must keep the order in which they were
    // added.
    headless::At(300, [&] { ran.emplace_back(3, headless::Now()); });
    headless::At(200, [&] { ran.emplace_back(1, headless::Now()); });
    headless::At(200, [&] {
        ran.emplace_back(2, headless::Now());
        // Input queued from inside an action must reach the wait that ran the action, so Next
        // returns the key-down at 200.
        headless::PressKey('K');
    });
    EXPECT_TRUE(ran.empty());  // nothing runs before the program waits
    MSG m = Next();
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(m.hwnd, w);
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('K'));
    EXPECT_EQ(headless::Now(), 200u);
    EXPECT_EQ(ran, (std::vector<std::pair<int, uint64_t>>{{1, 200}, {2, 200}}));
    PostMessageW(w, WM_USER, 0, 0);
    // The quit at 250 comes before the action due at 300, so the loop ends with the clock at 250.
    headless::At(250, [] { PostQuitMessage(5); });
    while (Next().message != WM_QUIT) {
    }
    EXPECT_EQ(headless::Now(), 250u);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_KEYDOWN, WM_USER}));
    EXPECT_FALSE(headless::TimedOut());
}

TEST_F(Headless, TheTimeLimitEndsEveryWaitAfterIt) {
    headless::Options options;
    options.timeLimitMs = 1000;
    Begin(options);
    HWND w = Make(0, 0, 10, 10);
    // The fourth tick would fall at 1200, beyond the limit, so the last wait ends at 1000 and not
    // at a tick.
    SetTimer(w, 1, 300, nullptr);
    int timers = 0;
    MSG m{};
    while (GetMessageW(&m, nullptr, 0, 0)) {
        if (m.message == WM_TIMER) ++timers;
        DispatchMessageW(&m);
    }
    EXPECT_EQ(timers, 3);  // 300, 600, 900
    EXPECT_EQ(headless::Now(), 1000u);
    EXPECT_TRUE(headless::TimedOut());
    // A program that waits again is told again.
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(headless::Now(), 1000u);
}

TEST_F(Headless, IdleCallbacksFollowPresentsOfWhatWasDrawn) {
    Begin();
    HWND w = Make(0, 0, 20, 20);
    ASSERT_NE(w, nullptr);
    SetTimer(w, 1, 10, nullptr);  // each tick makes the queue go idle once more
    std::vector<unsigned> presentsAtIdle;
    headless::OnIdle([&] {
        presentsAtIdle.push_back(headless::Presents());
        // The count is recorded before the drawing, so the present it causes can first show in the
        // second entry. The third entry shows that an idle with nothing new drawn adds none.
        if (presentsAtIdle.size() == 1) Fill(w, RECT{0, 0, 5, 5}, RGB(0, 255, 0));
        if (presentsAtIdle.size() == 3) PostQuitMessage(0);
    });
    MSG m{};
    while (GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
    // What the first idle callback drew is presented at the next idle, and only once.
    ASSERT_EQ(presentsAtIdle.size(), 3u);
    EXPECT_EQ(presentsAtIdle[1], presentsAtIdle[0] + 1);
    EXPECT_EQ(presentsAtIdle[2], presentsAtIdle[1]);
    EXPECT_FALSE(headless::TimedOut());
}

TEST_F(Headless, TheScreenIsTheDesktopAndTheWindowsBottomToTop) {
    headless::Options options;
    options.width = 64;
    options.height = 48;
    Begin(options);
    // Created before the lower window, so only the topmost style can keep it in front where the
    // two overlap, at columns 20 to 24 and rows 10 to 19.
    HWND topmost = Make(20, 10, 10, 10, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    HWND lower = Make(0, 0, 25, 25);
    HWND hidden = Make(0, 30, 10, 10, WS_POPUP);
    ASSERT_TRUE(topmost && lower && hidden);
    // A COLORREF holds red in its low byte, while screen pixels are 0xRRGGBB, so RGB(255, 0, 0) is
    // read back as 0xFF0000.
    Fill(topmost, RECT{0, 0, 10, 10}, RGB(255, 0, 0));
    Fill(lower, RECT{0, 0, 25, 25}, RGB(0, 0, 255));
    // White here would show at (5, 35) if hidden windows were composed.
    Fill(hidden, RECT{0, 0, 10, 10}, RGB(255, 255, 255));
    EXPECT_EQ(headless::ScreenWidth(), 64);
    EXPECT_EQ(headless::ScreenHeight(), 48);
    struct Case {
        int x, y;
        uint32_t pixel;
    };
    const Case cases[] = {
        {0, 0, 0x0000FF},    {24, 9, 0x0000FF}, {20, 10, 0xFF0000},  // the topmost window stays above
        {29, 19, 0xFF0000},  {24, 15, 0xFF0000}, {24, 20, 0x0000FF}, {30, 10, 0},
        {5, 35, 0},          {63, 47, 0},
    };
    const std::vector<uint32_t> screen = headless::Screen();
    ASSERT_EQ(screen.size(), 64u * 48u);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Screen paints the whole picture and ScreenPixel works out one point by itself, so both
        // are held to the same table.
        EXPECT_EQ(headless::ScreenPixel(c.x, c.y), c.pixel);
        EXPECT_EQ(screen[static_cast<size_t>(c.y) * 64 + c.x], c.pixel);
    }
    // The lower window is the active one, yet the topmost window stays above it.
    EXPECT_EQ(GetActiveWindow(), lower);
}

TEST_F(Headless, AWindowOwnedByATopmostOneStaysAboveItWhenTheOwnerIsActivated) {
    headless::Options options;
    options.width = 64;
    options.height = 48;
    Begin(options);
    HWND saver = Make(0, 0, 64, 48, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    // For a window without WS_CHILD the parent argument names the owner. The box has no topmost
    // style of its own, so its place depends on the owner.
    HWND box = CreateWindowExW(0, L"HeadlessTestClass", L"", WS_POPUP | WS_VISIBLE, 10, 10, 8, 8, saver, nullptr,
                               nullptr, nullptr);
    ASSERT_TRUE(saver && box);
    Fill(saver, RECT{0, 0, 64, 48}, RGB(0, 0, 255));
    Fill(box, RECT{0, 0, 8, 8}, RGB(255, 0, 0));
    SetActiveWindow(saver);
    EXPECT_EQ(GetActiveWindow(), saver);
    EXPECT_EQ(headless::ScreenPixel(12, 12), 0xFF0000u);
    EXPECT_EQ(headless::ScreenPixel(30, 30), 0x0000FFu);
}

TEST_F(Headless, ACaptionedWindowShowsItsClientBelowTheCaption) {
    headless::Options options;
    options.width = 100;
    options.height = 100;
    Begin(options);
    HWND w = Make(10, 10, 60, 60, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    ASSERT_NE(w, nullptr);
    RECT client{};
    GetClientRect(w, &client);
    Fill(w, client, RGB(0, 255, 0));
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_GT(origin.y, 10);
    EXPECT_EQ(headless::ScreenPixel(origin.x, origin.y), 0x00FF00u);
    // right and bottom are exclusive, so the last client pixel is one less in each direction.
    EXPECT_EQ(headless::ScreenPixel(origin.x + client.right - 1, origin.y + client.bottom - 1), 0x00FF00u);
    // The pixels just above and just left of the client belong to the caption and the frame, so
    // the green must stop there.
    EXPECT_NE(headless::ScreenPixel(origin.x, origin.y - 1), 0x00FF00u);
    EXPECT_NE(headless::ScreenPixel(origin.x - 1, origin.y), 0x00FF00u);
    EXPECT_EQ(headless::ScreenPixel(5, 5), 0u);
}

// A new screen size reaches every top-level window, not their children, in WM_DISPLAYCHANGE;
// the windows keep their places and sizes, and the screen is composed at the new size.
TEST_F(Headless, AResizedScreenIsToldToEveryTopLevelWindow) {
    Begin();
    HWND first = Make(0, 0, 640, 480);
    HWND second = Make(10, 20, 100, 50);
    HWND child = CreateWindowExW(0, L"HeadlessTestClass", L"", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, first, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    headless::ResizeScreen(300, 200);
    // Serves as an end mark: Next returns this message, and by then Proc must have had both size
    // changes without Next returning them.
    headless::At(10, [first] { PostMessageW(first, WM_USER, 0, 0); });
    EXPECT_EQ(Next().message, static_cast<UINT>(WM_USER));
    // Two and not three: the child must not hear of the change.
    ASSERT_EQ(displayChanges.size(), 2u);
    for (auto [window, size] : displayChanges) {
        EXPECT_TRUE(window == first || window == second);
        EXPECT_EQ(size, MAKELPARAM(300, 200));
    }
    EXPECT_NE(displayChanges[0].first, displayChanges[1].first);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 300);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 200);
    ReleaseDC(nullptr, screen);
    RECT rect{};
    GetWindowRect(second, &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.right, 110);
    EXPECT_EQ(headless::ScreenWidth(), 300);
    EXPECT_EQ(headless::Screen().size(), 300u * 200u);
}

TEST_F(Headless, SaveScreenPngWritesTheComposedScreen) {
    headless::Options options;
    options.width = 8;
    options.height = 4;
    Begin(options);
    // Covers columns 2 to 4 and rows 1 to 2; the pixel checks below take two of its corners and a
    // neighbour on either side.
    HWND w = Make(2, 1, 3, 2);
    Fill(w, RECT{0, 0, 3, 2}, RGB(0x12, 0x34, 0x56));
    char path[] = "/tmp/headless-test-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // mkstemp is needed only for a unique name; SaveScreenPng opens the path itself.
    close(fd);
    ASSERT_TRUE(headless::SaveScreenPng(path));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path));
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    unlink(path);
    EXPECT_EQ(image.width, 8u);
    EXPECT_EQ(image.height, 4u);
    auto at = [&](int x, int y) {
        // Rows are packed at three bytes a pixel, so (2, 1) starts at byte (8 + 2) * 3 = 30.
        const png_byte* p = &rgb[(static_cast<size_t>(y) * 8 + x) * 3];
        return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    };
    EXPECT_EQ(at(2, 1), 0x123456u);
    EXPECT_EQ(at(4, 2), 0x123456u);
    EXPECT_EQ(at(1, 1), 0u);
    EXPECT_EQ(at(5, 2), 0u);
    EXPECT_FALSE(headless::SaveScreenPng("/nonexistent-folder/x.png"));
}

}  // namespace
