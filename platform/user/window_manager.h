// The window manager's own state, shared by the USER core files (windows, queue, timers, hooks,
// input, activation, painting). Not used outside platform/user/.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/user/window_internal.h"

namespace platform::user {

struct Timer {
    HWND window = nullptr;  // null for a thread timer
    UINT_PTR id = 0;
    UINT period = 0;
    TIMERPROC proc = nullptr;
    uint64_t due = 0;  // back-end milliseconds
};

struct Hook {
    int type = 0;
    HOOKPROC proc = nullptr;
    HHOOK handle = nullptr;
};

// The last button press, for telling a double click from two clicks.
struct LastClick {
    HWND window = nullptr;
    UINT message = 0;
    POINT point{};
    uint64_t time = 0;
    bool valid = false;
};

struct WindowManagerState {
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> zOrder;  // top-level windows, bottom first
    std::vector<std::shared_ptr<WindowClass>> classes;
    std::map<std::u16string, UINT> registeredMessages;  // folded name -> id
    uintptr_t nextHandle = 0x10020;
    bool controlClassesRegistered = false;

    std::deque<MSG> posted;
    std::deque<InputEvent> input;  // raw events taken from the back end, not yet turned into messages
    bool quitPending = false;
    int quitCode = 0;

    std::vector<Timer> timers;
    UINT_PTR nextThreadTimerId = 0x7FF0;

    std::vector<Hook> hooks;  // newest first, as the chain is called
    uintptr_t nextHook = 0x51;

    HWND active = nullptr;
    HWND lastActive = nullptr;  // what ActivateApp gives the activation back to
    HWND focus = nullptr;
    HWND capture = nullptr;
    bool appActive = false;
    uint8_t keyState[256] = {};
    LastClick lastClick;

    HCURSOR cursor = nullptr;
    POINT cursorFallback{};  // the cursor position when there is no back end
    gdi::SurfacePtr desktop;

    unsigned timerMessagesDispatched = 0;
};

WindowManagerState& State();

// Case-insensitive comparison of class and message names (ASCII letters fold).
std::u16string FoldName(std::u16string_view name);
std::u16string_view ViewOf(LPCWSTR text);  // empty for null

// Milliseconds of the back end's clock (a steady clock when there is none).
uint64_t NowMs();

void SetError(DWORD error);
constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorInvalidIndex = 1413;
constexpr DWORD kErrorClassAlreadyExists = 1410;
constexpr DWORD kErrorClassDoesNotExist = 1411;
constexpr DWORD kErrorClassHasWindows = 1412;
constexpr DWORD kErrorCannotFindWndClass = 1407;
constexpr DWORD kErrorTlwWithWschild = 1406;
constexpr DWORD kErrorInvalidParameter = 87;
constexpr DWORD kErrorInvalidThreadId = 1444;
constexpr DWORD kErrorInvalidHookHandle = 1404;
constexpr DWORD kErrorInvalidFilterProc = 1427;

// Rectangles.
RECT ClientRectInScreen(const Window& window);  // the client area, screen coordinates
SIZE ClientSize(const Window& window);
bool IsVisibleChain(HWND hwnd);  // the window and all its ancestors are visible
bool IsEnabledChain(HWND hwnd);  // the window and all its ancestors are enabled
bool IsDescendantOrSelf(HWND ancestor, HWND hwnd);
bool InTopmostBand(const Window& topLevel);  // topmost itself or owned by a window that is

// Activation and focus (activation.cpp).
enum class ActivationCause { Api, Click };
void Activate(HWND topLevel, ActivationCause cause);
void ActivateOtherThan(HWND leaving);  // the owner, another window, or none
void DeactivateApplication();
void ReactivateApplication();
void MoveFocusOutOf(HWND hwnd);  // a window going away or disabled loses the focus to its parent
void RaiseTopLevel(HWND topLevel);

// Painting (painting.cpp).
void InvalidateClient(HWND hwnd, const RECT* rect, bool erase, bool withChildren);
HWND NextWindowToPaint(HWND filter);
void EraseNow(HWND hwnd);  // sends the pending WM_ERASEBKGND at once, as showing a window does
void PresentDirtySurfaces();

// Messages (message_queue.cpp).
bool MatchesFilter(HWND messageWindow, UINT message, HWND filter, UINT min, UINT max);
void DiscardMessagesFor(HWND hwnd);

// Input (input.cpp): turns the first raw event that matches the filter into a message.
bool TakeInputMessage(MSG& out, HWND filter, UINT min, UINT max, bool remove);
void UpdateKeyState(UINT virtualKey, bool down);

// Timers (timers.cpp).
bool TakeTimerMessage(MSG& out, HWND filter, UINT min, UINT max, bool remove);
uint64_t NextTimerDue(HWND filter, UINT min, UINT max);  // of the timers the filter takes; UINT64_MAX: none
void KillTimersOf(HWND hwnd);
TIMERPROC TimerProcedure(HWND hwnd, UINT_PTR id);  // null when there is no such timer

// Default text handling (window_text.cpp).
LRESULT DefaultSetText(HWND hwnd, LPCWSTR text);
LRESULT DefaultGetText(HWND hwnd, WPARAM capacity, LPWSTR buffer);
LRESULT DefaultGetTextLength(HWND hwnd);

// Window creation helpers (windows.cpp).
void EnsureControlClasses();
std::shared_ptr<WindowClass> FindClass(LPCWSTR name);

}  // namespace platform::user
