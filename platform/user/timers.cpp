// Timers of a window or of the thread. A timer never queues a message: when nothing else is in
// the queue, a timer that is due makes one WM_TIMER, and taking it starts the next period. So a
// timer has at most one WM_TIMER pending however late the program is.
#include <algorithm>

#include "platform/user/memory_guard.h"
#include "platform/user/window_manager.h"

namespace platform::user {
namespace {

constexpr UINT kMinimumPeriod = 10;           // USER_TIMER_MINIMUM
constexpr UINT kMaximumPeriod = 0x7FFFFFFF;   // USER_TIMER_MAXIMUM

UINT ClampPeriod(UINT elapse) { return std::clamp(elapse, kMinimumPeriod, kMaximumPeriod); }

std::vector<Timer>::iterator FindTimer(HWND hwnd, UINT_PTR id) {
    auto& timers = State().timers;
    return std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == hwnd && t.id == id; });
}

}  // namespace

bool TakeTimerMessage(MSG& out, HWND filter, UINT min, UINT max, bool remove) {
    const uint64_t now = NowMs();
    Timer* earliest = nullptr;
    for (Timer& t : State().timers) {
        if (t.due > now || !MatchesFilter(t.window, WM_TIMER, filter, min, max)) continue;
        if (!earliest || t.due < earliest->due) earliest = &t;
    }
    if (!earliest) return false;
    out = MSG{};
    out.hwnd = earliest->window;
    out.message = WM_TIMER;
    out.wParam = earliest->id;
    out.lParam = reinterpret_cast<LPARAM>(earliest->proc);
    out.time = static_cast<DWORD>(now);
    GetCursorPos(&out.pt);
    if (remove) earliest->due = now + earliest->period;
    return true;
}

uint64_t NextTimerDue(HWND filter, UINT min, UINT max) {
    uint64_t next = UINT64_MAX;
    for (const Timer& t : State().timers) {
        if (MatchesFilter(t.window, WM_TIMER, filter, min, max)) next = std::min(next, t.due);
    }
    return next;
}

TIMERPROC TimerProcedure(HWND hwnd, UINT_PTR id) {
    auto found = FindTimer(hwnd, id);
    return found == State().timers.end() ? nullptr : found->proc;
}

void KillTimersOf(HWND hwnd) {
    auto& timers = State().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [hwnd](const Timer& t) { return t.window == hwnd; }),
                 timers.end());
}

}  // namespace platform::user

using namespace platform::user;

static UINT_PTR UnguardedSetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    return FailsWithoutMemory(UINT_PTR{0}, [&] { return UnguardedSetTimer(hwnd, id, elapse, proc); });
}

static UINT_PTR UnguardedSetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (hwnd && !FindWindowRecord(hwnd)) {
        SetError(kErrorInvalidWindowHandle);
        return 0;
    }
    auto& state = State();
    if (!hwnd) {
        // A thread timer keeps its id when it is set again; otherwise it gets a new one.
        if (id == 0 || FindTimer(nullptr, id) == state.timers.end()) {
            do {
                id = state.nextThreadTimerId++;
            } while (id == 0 || FindTimer(nullptr, id) != state.timers.end());
        }
    }
    Timer timer;
    timer.window = hwnd;
    timer.id = id;
    timer.period = ClampPeriod(elapse);
    timer.proc = proc;
    timer.due = NowMs() + timer.period;
    auto existing = FindTimer(hwnd, id);
    if (existing != state.timers.end()) {
        *existing = timer;
    } else {
        state.timers.push_back(timer);
    }
    return hwnd && id == 0 ? 1 : id;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
    auto& timers = State().timers;
    auto found = FindTimer(hwnd, id);
    if (found == timers.end()) {
        SetError(kErrorInvalidParameter);
        return FALSE;
    }
    timers.erase(found);
    return TRUE;
}
