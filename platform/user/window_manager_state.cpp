// The window manager's records and the lookups that the rest of platform/ uses on them.
#include <algorithm>
#include <time.h>

#include "platform/kernel/process.h"
#include "platform/user/window_manager.h"

namespace platform::user {

namespace {

// As at a process's start: the arrow cursor is showing.
WindowManagerState Fresh() {
    WindowManagerState state;
    state.cursor = LoadCursorW(nullptr, IDC_ARROW);
    return state;
}

}  // namespace

WindowManagerState& State() {
    static WindowManagerState state = Fresh();
    return state;
}

std::u16string FoldName(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return folded;
}

std::u16string_view ViewOf(LPCWSTR text) {
    if (!text) return {};
    auto p = reinterpret_cast<const char16_t*>(text);
    size_t n = 0;
    while (p[n]) ++n;
    return {p, n};
}

uint64_t NowMs() {
    if (Backend* backend = CurrentBackend()) return backend->Now();
    // <chrono> cannot be used: its headers hold text that code page 932 cannot encode.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

void SetError(DWORD error) { SetLastError(error); }

Window* FindWindowRecord(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto& windows = State().windows;
    auto found = windows.find(hwnd);
    return found == windows.end() ? nullptr : found->second.get();
}

HWND TopLevelOf(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    while (w && w->parent) {
        Window* up = FindWindowRecord(w->parent);
        if (!up) break;
        w = up;
    }
    return w ? w->handle : nullptr;
}

std::vector<HWND> ChildrenOf(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w ? w->children : std::vector<HWND>{};
}

std::vector<HWND> TopLevelWindows() { return State().zOrder; }

bool IsDescendantOrSelf(HWND ancestor, HWND hwnd) {
    for (Window* w = FindWindowRecord(hwnd); w; w = FindWindowRecord(w->parent)) {
        if (w->handle == ancestor) return true;
    }
    return false;
}

bool InTopmostBand(const Window& w) {
    // An owned window stays above its owner, so the owner's band is its band too. The walk is
    // bounded: SetWindowLong can make an owner chain that loops.
    const Window* at = &w;
    for (size_t steps = 0; at && steps <= State().windows.size(); ++steps) {
        if (at->exStyle & WS_EX_TOPMOST) return true;
        at = FindWindowRecord(at->owner);
    }
    return false;
}

bool IsVisibleChain(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return false;
    for (; w; w = FindWindowRecord(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return false;
    }
    return true;
}

bool IsEnabledChain(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return false;
    for (; w; w = FindWindowRecord(w->parent)) {
        if (w->style & WS_DISABLED) return false;
    }
    return true;
}

}  // namespace platform::user

namespace platform {

void RestartProcess(std::u16string commandLine) {
    // Records go without messages: the procedures of a finished test may no longer be callable.
    user::State() = user::Fresh();
    kernel::SetCommandLine(std::move(commandLine));
}

unsigned TimerMessagesDispatched() { return user::State().timerMessagesDispatched; }

}  // namespace platform
