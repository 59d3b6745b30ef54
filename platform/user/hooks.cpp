// The thread's message-filter hooks. The newest hook is called first; CallNextHookEx goes on
// from the hook being called, whatever handle it is given, as the platform does.
#include <algorithm>

#include "platform/user/memory_guard.h"
#include "platform/user/window_manager.h"

namespace platform::user {
namespace {

// Keeps the installed hooks in one list and runs a message through them. CallMsgFilterW starts at
// the front of the list and calls a single hook; further hooks run only if that one calls
// CallNextHookEx, which finds its place through the stack of running handles. Installing and
// removing edit the same list, even while a hook runs, so positions are looked up by handle each
// time.
constexpr int kSysMsgFilter = 6;  // WH_SYSMSGFILTER is called before WH_MSGFILTER

// The hooks being called, innermost last.
std::vector<HHOOK>& Calling() {
    static std::vector<HHOOK> calling;
    return calling;
}

// Calls the first hook of this type at or after start and returns its result, or 0 when there is
// none.
LRESULT CallFrom(size_t start, int type, int code, WPARAM wParam, LPARAM lParam) {
    auto& hooks = State().hooks;
    for (size_t i = start; i < hooks.size(); ++i) {
        if (hooks[i].type != type) continue;
        // Copied, since the procedure may install or remove hooks and so move the list's elements.
        const Hook hook = hooks[i];
        Calling().push_back(hook.handle);
        const LRESULT result = hook.proc(code, wParam, lParam);
        Calling().pop_back();
        return result;
    }
    return 0;
}

// Gives hooks.size() for a handle that is not in the list.
size_t IndexOf(HHOOK handle) {
    auto& hooks = State().hooks;
    auto it = std::find_if(hooks.begin(), hooks.end(), [handle](const Hook& h) { return h.handle == handle; });
    return static_cast<size_t>(it - hooks.begin());
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

static HHOOK UnguardedSetWindowsHookW(int type, HOOKPROC proc);

HHOOK WINAPI SetWindowsHookW(int type, HOOKPROC proc) {
    return FailsWithoutMemory(static_cast<HHOOK>(nullptr), [&] { return UnguardedSetWindowsHookW(type, proc); });
}

static HHOOK UnguardedSetWindowsHookW(int type, HOOKPROC proc) {
    if (type != WH_MSGFILTER || !proc) {
        SetError(type != WH_MSGFILTER ? kErrorInvalidParameter : kErrorInvalidFilterProc);
        return nullptr;
    }
    auto& state = State();
    Hook hook;
    hook.type = type;
    hook.proc = proc;
    hook.handle = reinterpret_cast<HHOOK>(state.nextHook);
    state.nextHook += 2;
    // Insertion at the front keeps the list newest first, the order CallFrom walks.
    state.hooks.insert(state.hooks.begin(), hook);
    return hook.handle;
}

BOOL WINAPI UnhookWindowsHook(int type, HOOKPROC proc) {
    auto& hooks = State().hooks;
    // If the same procedure was installed twice, the newest goes first.
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.type == type && h.proc == proc; });
    if (it == hooks.end()) {
        SetError(kErrorInvalidHookHandle);
        return FALSE;
    }
    hooks.erase(it);
    return TRUE;
}

LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    HHOOK current = Calling().empty() ? hook : Calling().back();
    auto& hooks = State().hooks;
    const size_t index = IndexOf(current);
    // A hook that removed itself while running has no place left to go on from, so the chain ends
    // with 0.
    if (index >= hooks.size()) return 0;
    return CallFrom(index + 1, hooks[index].type, code, wParam, lParam);
}

BOOL WINAPI CallMsgFilterW(LPMSG msg, int code) {
    if (CallFrom(0, kSysMsgFilter, code, 0, reinterpret_cast<LPARAM>(msg))) return TRUE;
    return CallFrom(0, WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}
