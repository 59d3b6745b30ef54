// Configuration mode, and the message-filter hook that turns F1 in the dialog into the shell's
// help message.
#include "shell/input_rules.h"
#include "shell/shell.h"

namespace {

LONG StyleOf(HWND window) { return GetWindowLongW(window, GWL_STYLE); }

HWND ParentOf(HWND window) {
    return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(static_cast<ULONG>(GetWindowLongW(window, GWL_HWNDPARENT))));
}

}  // namespace

int RunConfigDialog(HINSTANCE instance, BOOL ownedByActive) {
    HWND owner = ownedByActive ? GetActiveWindow() : nullptr;
    if (SaverRegisterClasses(instance)) {
        DialogBoxParamW(instance, MAKEINTRESOURCEW(2003), owner, SaverConfigProc, 0);
    }
    return 1;
}

LRESULT CALLBACK HelpKeyFilter(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    HelpHookAction action = DecideHelpHook(code, msg != nullptr ? msg->message : 0, msg != nullptr ? msg->wParam : 0);
    // A key-down for the thread itself has no window to start the walk from: pass it on.
    if (action == HelpHookAction::PostHelp && msg->hwnd == nullptr) action = HelpHookAction::PassOn;
    switch (action) {
    case HelpHookAction::PostHelp:
        PostMessageW(FindHelpTarget(msg->hwnd, StyleOf, ParentOf), shellState.helpMessage, 0, 0);
        return 1;
    case HelpHookAction::Ignore:
        return 0;
    case HelpHookAction::PassOn:
        break;
    }
    return CallNextHookEx(shellState.helpHook, code, wParam, lParam);
}
