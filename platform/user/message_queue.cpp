// The thread's message queue. A message is taken in the platform's order: posted messages, then
// WM_QUIT once they are drained, then input, then WM_PAINT, then WM_TIMER. When there is none,
// the surfaces drawn on are presented and the back end waits for input or the next timer.
#include <time.h>

#include <algorithm>
#include <new>

#include "platform/user/memory_guard.h"
#include "platform/user/window_manager.h"

namespace platform::user {
namespace {

// The hwnd filter (HWND)-1 takes only messages posted to the thread.
bool IsThreadOnlyFilter(HWND filter) { return reinterpret_cast<intptr_t>(filter) == -1; }

void Stamp(MSG& msg) {
    msg.time = static_cast<DWORD>(NowMs());
    POINT cursor{};
    GetCursorPos(&cursor);
    msg.pt = cursor;
}

bool TakePosted(MSG& out, HWND filter, UINT min, UINT max, bool remove) {
    auto& posted = State().posted;
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (!MatchesFilter(it->hwnd, it->message, filter, min, max)) continue;
        out = *it;
        if (remove) posted.erase(it);
        return true;
    }
    return false;
}

bool TakeQuit(MSG& out, HWND filter, UINT min, UINT max, bool remove) {
    auto& state = State();
    if (!state.quitPending || !MatchesFilter(nullptr, WM_QUIT, filter, min, max)) return false;
    out = MSG{};
    out.message = WM_QUIT;
    out.wParam = static_cast<WPARAM>(state.quitCode);
    Stamp(out);
    if (remove) state.quitPending = false;
    return true;
}

bool TakePaint(MSG& out, HWND filter, UINT min, UINT max) {
    if (!MatchesFilter(nullptr, WM_PAINT, nullptr, min, max)) return false;
    HWND hwnd = NextWindowToPaint(filter);
    if (!hwnd) return false;
    out = MSG{};
    out.hwnd = hwnd;
    out.message = WM_PAINT;
    Stamp(out);
    return true;
}

// One pass over every source, in order.
bool TakeMessage(MSG& out, HWND filter, UINT min, UINT max, bool remove) {
    if (TakePosted(out, filter, min, max, remove)) return true;
    if (TakeQuit(out, filter, min, max, remove)) return true;
    if (TakeInputMessage(out, filter, min, max, remove)) return true;
    if (TakePaint(out, filter, min, max)) return true;
    return TakeTimerMessage(out, filter, min, max, remove);
}

// Queues input from the back end; an event there is no memory to queue is lost, as input the
// system has no room for is.
void QueueInput(const InputEvent& event) {
    try {
        State().input.push_back(event);
    } catch (const std::bad_alloc&) {
    }
}

// Moves input that is already waiting in the back end into the queue, without waiting.
void PollInput() {
    Backend* backend = CurrentBackend();
    if (!backend) return;
    InputEvent event;
    while (backend->WaitInput(0, event)) QueueInput(event);
}

// A window filter must name a live window; null and (HWND)-1 are the thread's.
bool IsValidFilter(HWND filter) {
    if (!filter || IsThreadOnlyFilter(filter) || FindWindowRecord(filter)) return true;
    SetError(kErrorInvalidWindowHandle);
    return false;
}

}  // namespace

bool MatchesFilter(HWND messageWindow, UINT message, HWND filter, UINT min, UINT max) {
    if (IsThreadOnlyFilter(filter)) {
        if (messageWindow) return false;
    } else if (filter && !IsDescendantOrSelf(filter, messageWindow)) {
        return false;
    }
    if (min == 0 && max == 0) return true;
    return message >= min && message <= max;
}

void DiscardMessagesFor(HWND hwnd) {
    auto& posted = State().posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
                 posted.end());
}

}  // namespace platform::user

using namespace platform::user;
using platform::Backend;
using platform::CurrentBackend;
using platform::InputEvent;

BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg || !IsValidFilter(hwnd)) return FALSE;
    PollInput();
    MSG taken{};
    if (!TakeMessage(taken, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0)) return FALSE;
    *msg = taken;
    return TRUE;
}

BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg || !IsValidFilter(hwnd)) return -1;
    for (;;) {
        PollInput();
        MSG taken{};
        if (TakeMessage(taken, hwnd, filterMin, filterMax, true)) {
            *msg = taken;
            return taken.message == WM_QUIT ? FALSE : TRUE;
        }
        PresentDirtySurfaces();
        Backend* backend = CurrentBackend();
        if (backend) backend->Idle();
        // The idle callback may have posted, painted or quit: look again before waiting.
        MSG waiting{};
        if (TakeMessage(waiting, hwnd, filterMin, filterMax, false)) continue;
        const uint64_t deadline = NextTimerDue(hwnd, filterMin, filterMax);
        if (!backend) {
            // Nothing can arrive without a back end but timers.
            if (deadline == UINT64_MAX) return -1;
            const uint64_t now = NowMs();
            if (deadline > now) {
                const uint64_t wait = deadline - now;
                timespec pause{static_cast<time_t>(wait / 1000), static_cast<long>(wait % 1000) * 1000000};
                nanosleep(&pause, nullptr);
            }
            continue;
        }
        InputEvent event;
        if (backend->WaitInput(deadline, event)) QueueInput(event);
    }
}

static BOOL UnguardedPostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

BOOL WINAPI PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return FailsWithoutMemory(BOOL{FALSE}, [&] { return UnguardedPostMessageW(hwnd, message, wParam, lParam); });
}

static BOOL UnguardedPostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !FindWindowRecord(hwnd)) {
        SetError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    Stamp(msg);
    State().posted.push_back(msg);
    return TRUE;
}

BOOL WINAPI PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    if (threadId != GetCurrentThreadId()) {
        SetError(kErrorInvalidThreadId);
        return FALSE;
    }
    return PostMessageW(nullptr, message, wParam, lParam);
}

static LRESULT UnguardedSendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT WINAPI SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DroppedWithoutMemory(hwnd, message, [&] { return UnguardedSendMessageW(hwnd, message, wParam, lParam); });
}

static LRESULT UnguardedSendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return 0;
    }
    WNDPROC proc = w->proc;
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

void WINAPI PostQuitMessage(int exitCode) {
    auto& state = State();
    state.quitPending = true;
    state.quitCode = exitCode;
}

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT WINAPI DispatchMessageW(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER) ++State().timerMessagesDispatched;
    if (msg->message == WM_TIMER && msg->lParam) {
        // The timer's own procedure takes it, with the time of the dispatch. Only the procedure of
        // a live timer is called, never whatever pointer a forged message carries (Wine still
        // calls a killed timer's procedure; nothing here depends on that).
        TIMERPROC proc = TimerProcedure(msg->hwnd, msg->wParam);
        if (proc && reinterpret_cast<LPARAM>(proc) == msg->lParam) proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd) return 0;
    Window* w = FindWindowRecord(msg->hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return 0;
    }
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

static UINT UnguardedRegisterWindowMessageW(LPCWSTR name);

UINT WINAPI RegisterWindowMessageW(LPCWSTR name) {
    return FailsWithoutMemory(UINT{0}, [&] { return UnguardedRegisterWindowMessageW(name); });
}

static UINT UnguardedRegisterWindowMessageW(LPCWSTR name) {
    const std::u16string_view view = ViewOf(name);
    if (view.empty()) {
        SetError(kErrorInvalidParameter);
        return 0;
    }
    auto& messages = State().registeredMessages;
    const std::u16string folded = FoldName(view);
    auto found = messages.find(folded);
    if (found != messages.end()) return found->second;
    const UINT id = 0xC000 + static_cast<UINT>(messages.size());
    if (id > 0xFFFF) return 0;
    messages.emplace(folded, id);
    return id;
}
