// A window procedure that runs out of memory ends no program: the message it could not handle is
// dropped where it was sent, a paint is taken as done, and a window that cannot be made is null.
#include <gtest/gtest.h>

#include <new>

#include "platform/headless/headless.h"
#include "platform/win32.h"

namespace {

UINT g_throwOn = 0;  // the message the test procedure cannot get memory for

LRESULT CALLBACK StarvedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_throwOn) throw std::bad_alloc();
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class MemoryGuard : public testing::Test {
protected:
    void SetUp() override {
        headless::Start(headless::Options{});
        g_throwOn = 0;
        WNDCLASSW wc{};
        wc.lpfnWndProc = StarvedProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"StarvedClass";
        ASSERT_NE(RegisterClassW(&wc), 0);
    }
    void TearDown() override {
        g_throwOn = 0;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        UnregisterClassW(L"StarvedClass", GetModuleHandleW(nullptr));
    }
    static HWND Make() {
        return CreateWindowExW(0, L"StarvedClass", L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }
};

TEST_F(MemoryGuard, AMessageWithoutMemoryIsDroppedWhereItWasSent) {
    HWND window = Make();
    ASSERT_NE(window, nullptr);
    g_throwOn = WM_USER + 5;
    EXPECT_EQ(SendMessageW(window, WM_USER + 5, 0, 0), 0);
    ASSERT_TRUE(PostMessageW(window, WM_USER + 5, 0, 0));
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, window, WM_USER + 5, WM_USER + 5, PM_REMOVE));
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    // A paint that could not be made does not come back.
    g_throwOn = WM_PAINT;
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_FALSE(PeekMessageW(&msg, window, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    g_throwOn = 0;
    EXPECT_TRUE(DestroyWindow(window));
}

TEST_F(MemoryGuard, AWindowWithoutMemoryForItsCreationIsNull) {
    for (UINT message : {UINT{WM_NCCREATE}, UINT{WM_CREATE}}) {
        g_throwOn = message;
        EXPECT_EQ(Make(), nullptr) << message;
    }
}

}  // namespace
