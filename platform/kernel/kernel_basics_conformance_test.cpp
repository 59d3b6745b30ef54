// KERNEL basics: the last-error code, the main module, the thread id, the tick count and the
// command line.
#include <gtest/gtest.h>

#include "platform/win32.h"

namespace {

TEST(KernelBasics, LastErrorKeepsWhatWasSet) {
    for (DWORD code : {0u, 5u, 1400u, 0xDEADBEEFu}) {
        SetLastError(code);
        EXPECT_EQ(GetLastError(), code);
    }
}

TEST(KernelBasics, TheMainModuleIsTheNullName) {
    HMODULE self = GetModuleHandleW(nullptr);
    EXPECT_NE(self, nullptr);
    EXPECT_EQ(GetModuleHandleW(nullptr), self);
    EXPECT_EQ(GetModuleHandleW(L"no-such-module-anywhere.dll"), nullptr);
}

TEST(KernelBasics, TheThreadHasAStableId) {
    const DWORD id = GetCurrentThreadId();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(GetCurrentThreadId(), id);
    // (The documentation says an invalid thread id fails; Wine accepts 0 and ids that differ
    // only in their low two bits, so no such id is tried here.)
    EXPECT_TRUE(PostThreadMessageW(id, WM_USER + 20, 1, 2));
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 20, WM_USER + 21, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 20));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.lParam, 2);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER + 20, WM_USER + 21, PM_REMOVE));
}

TEST(KernelBasics, TheTickCountNeverGoesBack) {
    const DWORD first = GetTickCount();
    EXPECT_NE(first, 0u);
    EXPECT_GE(GetTickCount() - first, 0u);
    EXPECT_LT(GetTickCount() - first, 60000u);
}

TEST(KernelBasics, TheCommandLineIsThere) {
    LPWSTR line = GetCommandLineW();
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line[0], 0);
    EXPECT_EQ(GetCommandLineW(), line);  // the same buffer each time
}

}  // namespace
