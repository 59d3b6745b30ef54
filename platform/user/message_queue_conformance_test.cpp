// The message queue: the order in which messages come out, WM_QUIT, timers, registered
// messages, message-filter hooks and TranslateMessage.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32.h"

namespace {

// Exercises the queue through a hidden window whose procedure hands everything to DefWindowProcW,
// so what the tests observe comes from the queue and not from the window. The fixture empties the
// queue before creating the window and again after destroying it, because the tests share one
// thread and a leftover message or quit request would reach the next test. Tests post or arm
// something, then pull messages with Next or PeekMessageW and compare their fields. The timer and
// hook callbacks report through namespace-level variables, which the tests using them reset first.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(hwnd, m, w, l); }

class Queue : public testing::Test {
protected:
    void SetUp() override {
        Drain();
        WNDCLASSW wc{};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QueueTestClass";
        ASSERT_NE(RegisterClassW(&wc), 0);
        window = CreateWindowExW(0, L"QueueTestClass", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // The window goes first: while it exists it can still receive messages, and its class
        // cannot be unregistered.
        DestroyWindow(window);
        Drain();
        UnregisterClassW(L"QueueTestClass", GetModuleHandleW(nullptr));
    }
    static void Drain() {
        MSG msg;
        // Messages are thrown away without being dispatched. PM_REMOVE does not take a WM_PAINT
        // off a window that is still invalid, so a visible unpainted window would keep this loop
        // running; the windows here are created without WS_VISIBLE.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Waits (GetMessageW) for the next message that is not a paint or a platform message.
    MSG Next() {
        MSG msg{};
        // GetMessageW returns 0 for WM_QUIT, so the comparison is >= 0 and not > 0: the quit
        // message must enter the loop to be returned like the others. An error (-1) ends the loop.
        while (GetMessageW(&msg, nullptr, 0, 0) >= 0) {
            // The range from WM_USER up to 0xBFFF is for applications; registered messages start
            // at 0xC000. Whatever falls outside is dispatched, which lets DefWindowProcW validate
            // a painted window instead of WM_PAINT coming back again and again.
            if (msg.message == WM_QUIT || (msg.message >= WM_USER && msg.message < 0xC000) || msg.message == WM_TIMER)
                return msg;
            DispatchMessageW(&msg);
        }
        return msg;
    }
    HWND window = nullptr;
};

TEST_F(Queue, PostedMessagesComeOutInOrderBeforeTimersAndQuitComesLast) {
    // The timer and the quit request come before the posts, so the expected order cannot be
    // explained by the order of the calls.
    ASSERT_NE(SetTimer(window, 7, 10, nullptr), 0u);
    PostQuitMessage(3);
    ASSERT_TRUE(PostMessageW(window, WM_USER + 1, 11, 0));
    // A null window means the calling thread, so this message and the PostThreadMessageW one share
    // a queue with the window's message and keep their places in it.
    ASSERT_TRUE(PostMessageW(nullptr, WM_USER + 2, 22, 0));
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 33, 0));
    MSG m = Next();
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(m.hwnd, window);
    EXPECT_EQ(m.wParam, 11u);
    m = Next();
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_EQ(m.hwnd, nullptr);
    m = Next();
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 3));
    // The quit message comes once the posted ones are drained, before the timer.
    m = Next();
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
    m = Next();
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m.hwnd, window);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_TRUE(KillTimer(window, 7));
    EXPECT_FALSE(KillTimer(window, 7));
}

TEST_F(Queue, GetMessageReturnsFalseForQuit) {
    PostQuitMessage(9);
    MSG m{};
    // FALSE is what ends a usual message loop, but the structure is filled all the same, with the
    // exit code in wParam.
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 9u);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));  // taken once
}

TEST_F(Queue, PeekWithoutRemoveLeavesTheMessageAndFiltersByRange) {
    PostMessageW(window, WM_USER + 5, 0, 0);
    PostMessageW(window, WM_USER + 6, 0, 0);
    MSG m{};
    // The range holds just the second message, so it is found behind the first. Both must still be
    // there for the removing peeks below, which return WM_USER + 5 and then WM_USER + 6.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 6, WM_USER + 6, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 6));
    ASSERT_TRUE(PeekMessageW(&m, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 5));
    ASSERT_TRUE(PeekMessageW(&m, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 6));
    EXPECT_FALSE(PeekMessageW(&m, window, WM_USER, WM_USER + 100, PM_REMOVE));
}

TEST_F(Queue, MessagesOfADestroyedWindowAreDropped) {
    HWND other = CreateWindowExW(0, L"QueueTestClass", L"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    PostMessageW(other, WM_USER + 8, 0, 0);
    DestroyWindow(other);
    MSG m{};
    // The window filter is null because one naming the destroyed window would fail by itself and
    // prove nothing about the message.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_USER + 8, WM_USER + 8, PM_REMOVE));
}

TEST_F(Queue, ATimerHasOneMessagePendingHoweverLateTheProgramIs) {
    HWND slowWindow = CreateWindowExW(0, L"QueueTestClass", L"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(slowWindow, nullptr);
    ASSERT_EQ(SetTimer(window, 5, 10, nullptr), 5u);
    ASSERT_EQ(SetTimer(slowWindow, 6, 100, nullptr), 6u);
    // Wait for the slow window's timer alone: ten periods of the other timer pass meanwhile
    // without its messages being taken.
    MSG m{};
    ASSERT_EQ(GetMessageW(&m, slowWindow, WM_TIMER, WM_TIMER), TRUE);
    EXPECT_EQ(m.wParam, 6u);
    ASSERT_TRUE(PeekMessageW(&m, window, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.wParam, 5u);
    // Taking the message started a new 10 ms period, so nothing is due yet. A queue that stored
    // one message per elapsed period would still hold several here.
    EXPECT_FALSE(PeekMessageW(&m, window, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_TRUE(KillTimer(window, 5));
    DestroyWindow(slowWindow);
}

int timerProcCalls = 0;
UINT_PTR timerProcId = 0;
// DispatchMessageW calls this in place of a window procedure, which is how a timer without a
// window can be served at all.
void CALLBACK CountTimer(HWND, UINT message, UINT_PTR id, DWORD) {
    if (message == WM_TIMER) ++timerProcCalls;
    timerProcId = id;
}

TEST_F(Queue, ThreadTimersGetAnIdAndTheirProcedureIsCalledByDispatch) {
    timerProcCalls = 0;
    // Id 0 without a window names no existing timer, so a new id is handed out; the later calls
    // must use the returned value.
    const UINT_PTR id = SetTimer(nullptr, 0, 10, CountTimer);
    ASSERT_NE(id, 0u);
    // Setting the same thread timer again keeps its id.
    EXPECT_EQ(SetTimer(nullptr, id, 20, CountTimer), id);
    MSG m = Next();
    ASSERT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.wParam, id);
    // The documentation says lParam is the TIMERPROC itself, as it is here; Wine gives a handle
    // that stands for it instead, so only "there is a procedure" is common ground.
    EXPECT_NE(m.lParam, 0);
    DispatchMessageW(&m);
    EXPECT_EQ(timerProcCalls, 1);
    EXPECT_EQ(timerProcId, id);
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST_F(Queue, AFilterNamingADestroyedWindowFails) {
    HWND gone = CreateWindowExW(0, L"QueueTestClass", L"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    // With a message waiting, the failures below come from the destroyed window and not from an
    // empty queue. The last peek shows that the failed calls did not consume it.
    PostMessageW(nullptr, WM_USER + 4, 0, 0);
    MSG m{};
    EXPECT_FALSE(PeekMessageW(&m, gone, 0, 0, PM_REMOVE));
    // -1 is nonzero, so a loop that tests just for nonzero would take this error for a message.
    EXPECT_EQ(GetMessageW(&m, gone, 0, 0), -1);
    EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 4, WM_USER + 4, PM_REMOVE));
}

TEST_F(Queue, RegisteredMessagesShareAnIdByNameWhateverTheCase) {
    const UINT a = RegisterWindowMessageW(L"Koparu.QueueTest.Message");
    const UINT b = RegisterWindowMessageW(L"KOPARU.queuetest.MESSAGE");
    const UINT c = RegisterWindowMessageW(L"Koparu.QueueTest.Other");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GE(c, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(L""), 0u);
}

// Each hook appends its own number, so the contents show which hooks ran and in what order.
std::vector<int> hookCalls;
bool secondHookHandles = false;
LRESULT CALLBACK FirstHook(int code, WPARAM w, LPARAM l) {
    hookCalls.push_back(1);
    // The handle argument is ignored, so null will do. The result of the rest of the chain is
    // passed back and decides what CallMsgFilterW returns.
    return CallNextHookEx(nullptr, code, w, l);
}
LRESULT CALLBACK SecondHook(int code, WPARAM w, LPARAM l) {
    hookCalls.push_back(2);
    auto* msg = reinterpret_cast<MSG*>(l);
    // Returning nonzero without calling CallNextHookEx marks the message as handled and keeps the
    // older hook from running.
    if (secondHookHandles && code == MSGF_DIALOGBOX && msg->message == WM_USER + 9) return 1;
    return CallNextHookEx(nullptr, code, w, l);
}

TEST_F(Queue, MessageFilterHooksChainNewestFirst) {
    hookCalls.clear();
    secondHookHandles = false;
    ASSERT_NE(SetWindowsHookW(WH_MSGFILTER, FirstHook), nullptr);
    ASSERT_NE(SetWindowsHookW(WH_MSGFILTER, SecondHook), nullptr);
    MSG msg{};
    msg.hwnd = window;
    msg.message = WM_USER + 9;
    EXPECT_FALSE(CallMsgFilterW(&msg, MSGF_DIALOGBOX));
    EXPECT_EQ(hookCalls, (std::vector<int>{2, 1}));
    hookCalls.clear();
    secondHookHandles = true;
    EXPECT_TRUE(CallMsgFilterW(&msg, MSGF_DIALOGBOX));
    EXPECT_EQ(hookCalls, (std::vector<int>{2}));
    // A hook is found by its type and procedure, so a second removal has nothing to match.
    // FirstHook stays installed and is called alone below.
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, SecondHook));
    EXPECT_FALSE(UnhookWindowsHook(WH_MSGFILTER, SecondHook));
    hookCalls.clear();
    EXPECT_FALSE(CallMsgFilterW(&msg, MSGF_DIALOGBOX));
    EXPECT_EQ(hookCalls, (std::vector<int>{1}));
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, FirstHook));
    hookCalls.clear();
    EXPECT_FALSE(CallMsgFilterW(&msg, MSGF_DIALOGBOX));
    EXPECT_TRUE(hookCalls.empty());
}

TEST_F(Queue, TranslateMessagePostsTheCharacterOfAKey) {
    struct Case {
        UINT message;
        WPARAM key;
        UINT expected;  // WM_NULL: no character
        WPARAM character;
    };
    // The virtual key of a letter is its uppercase code, whereas the character depends on Shift:
    // with Shift up, 'A' gives 'a'.
    const Case cases[] = {
        {WM_KEYDOWN, 'A', WM_CHAR, 'a'},
        {WM_KEYDOWN, '7', WM_CHAR, '7'},
        {WM_KEYDOWN, VK_SPACE, WM_CHAR, ' '},
        {WM_KEYDOWN, VK_OEM_MINUS, WM_CHAR, '-'},
        {WM_KEYDOWN, VK_RETURN, WM_CHAR, '\r'},
        {WM_KEYDOWN, VK_F1, WM_NULL, 0},
        {WM_KEYDOWN, VK_LEFT, WM_NULL, 0},
        {WM_SYSKEYDOWN, 'X', WM_SYSCHAR, 'x'},
        {WM_KEYUP, 'A', WM_NULL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " key " << c.key);
        // A character left over from the previous case would be taken for the result of this one.
        Drain();
        MSG key{};
        key.hwnd = window;
        key.message = c.message;
        key.wParam = c.key;
        // The low word is the repeat count, 1. Bit 29 says that Alt is down, as it is for
        // WM_SYSKEYDOWN, so 'X' is sent with 0x20000001.
        key.lParam = c.message == WM_SYSKEYDOWN ? (1 | (1 << 29)) : 1;
        // TRUE means that this was a key message, not that a character was posted: F1 and the key
        // release give TRUE too.
        EXPECT_TRUE(TranslateMessage(&key));
        MSG out{};
        // The range spans both character messages, so one of the wrong kind is found and then
        // fails the comparison of out.message.
        const bool posted = PeekMessageW(&out, window, WM_CHAR, WM_SYSCHAR, PM_REMOVE);
        if (c.expected == WM_NULL) {
            EXPECT_FALSE(posted);
        } else {
            ASSERT_TRUE(posted);
            EXPECT_EQ(out.message, c.expected);
            EXPECT_EQ(out.wParam, c.character);
            EXPECT_EQ(out.lParam, key.lParam);
        }
    }
    MSG notKey{};
    notKey.hwnd = window;
    notKey.message = WM_USER;
    EXPECT_FALSE(TranslateMessage(&notKey));
}

}  // namespace
