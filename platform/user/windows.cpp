// Creating and destroying windows, and what a window is: its parent, owner, class, visibility and
// whether it takes input.
#include <algorithm>

#include "platform/user/memory_guard.h"
#include "platform/user/window_manager.h"

namespace platform::user {
namespace {

// Takes a window from creation to the erasing of its record and keeps the parent, owner and
// z-order links in step. The record joins the shared state before the first message, so a
// procedure can use its handle at once. A sent message may destroy the window, so the record is
// looked up again by handle before further use. Destruction makes two passes: WM_DESTROY from the
// parent down, then WM_NCDESTROY from the children up, with each record erased after its last
// message.
bool IsChildStyle(DWORD style) { return (style & (WS_CHILD | WS_POPUP)) == WS_CHILD; }

// Keeps the topmost band at the end of zOrder. With A normal and T topmost, adding a normal B to
// [A, T] gives [A, B, T]. The owner must be set beforehand, because a window takes its owner's
// band.
void InsertTopLevel(Window& w) {
    auto& z = State().zOrder;
    if (InTopmostBand(w)) {
        z.push_back(w.handle);
        return;
    }
    auto firstTopmost = std::find_if(z.begin(), z.end(), [](HWND h) {
        Window* other = FindWindowRecord(h);
        return other && InTopmostBand(*other);
    });
    z.insert(firstTopmost, w.handle);
}

// Serves children and top-level windows alike: a list that lacks the handle is left as it was. The
// record itself stays in the map for the caller to erase.
void Unlink(Window& w) {
    auto& state = State();
    if (Window* parent = FindWindowRecord(w.parent)) {
        auto& c = parent->children;
        c.erase(std::remove(c.begin(), c.end(), w.handle), c.end());
    }
    auto& z = state.zOrder;
    z.erase(std::remove(z.begin(), z.end(), w.handle), z.end());
}

// Clears references without sending a message or choosing a successor; DestroyWindow has moved
// activation and focus by this point, while a failed creation comes here directly.
void ForgetHandle(HWND hwnd) {
    auto& state = State();
    if (state.active == hwnd) state.active = nullptr;
    if (state.lastActive == hwnd) state.lastActive = nullptr;
    if (state.focus == hwnd) state.focus = nullptr;
    if (state.capture == hwnd) state.capture = nullptr;
    if (state.lastClick.window == hwnd) state.lastClick = LastClick{};
}

void SendDestroyMessages(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return;
    // Set before the send, so that a DestroyWindow call from inside the WM_DESTROY handler returns
    // at once instead of starting a second destruction.
    w->destroying = true;
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    // ChildrenOf returns a copy, so a handler may destroy siblings during the loop; a handle that
    // has gone is skipped by the check above.
    for (HWND child : ChildrenOf(hwnd)) SendDestroyMessages(child);
}

// Children first, then the window itself: WM_NCDESTROY is the last message a window gets.
void FreeWindow(HWND hwnd) {
    // The copy matters here too: each child removes itself from the parent's list as it is freed.
    for (HWND child : ChildrenOf(hwnd)) FreeWindow(child);
    if (!FindWindowRecord(hwnd)) return;
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    Window* w = FindWindowRecord(hwnd);
    if (!w) return;
    const bool topLevel = w->parent == nullptr;
    KillTimersOf(hwnd);
    DiscardMessagesFor(hwnd);
    ForgetHandle(hwnd);
    Unlink(*w);
    auto& state = State();
    // A window that still names this one as owner becomes unowned, so no owner link is left to an
    // erased record.
    for (auto& [handle, other] : state.windows) {
        if (other->owner == hwnd) other->owner = nullptr;
    }
    if (topLevel) {
        if (Backend* backend = CurrentBackend()) backend->WindowDestroyed(hwnd);
    }
    // Last, because Unlink and the steps before it need the record; w dangles from here on.
    state.windows.erase(hwnd);
}


}  // namespace

}  // namespace platform::user

using namespace platform::user;

static HWND UnguardedCreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return FailsWithoutMemory(static_cast<HWND>(nullptr), [&] { return UnguardedCreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param); });
}

static HWND UnguardedCreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // Must precede FindClass, or the first window of a process could not be of a system class such
    // as BUTTON.
    EnsureControlClasses();
    auto cls = FindClass(className);
    if (!cls) {
        SetError(kErrorCannotFindWndClass);
        return nullptr;
    }
    Window* parentRecord = FindWindowRecord(parent);
    if (parent && !parentRecord) {
        SetError(kErrorInvalidWindowHandle);
        return nullptr;
    }
    const bool child = IsChildStyle(style);
    if (child && !parentRecord) {
        SetError(kErrorTlwWithWschild);
        return nullptr;
    }
    platform::Backend* backend = platform::CurrentBackend();
    // Past this check backend is not null for any non-child window, and the code below uses it
    // there without testing again. A child can be created without a back end.
    if (!child && !backend) {
        // No display to put a top-level window on.
        SetError(kErrorInvalidParameter);
        return nullptr;
    }

    auto& state = State();
    auto record = std::make_unique<Window>();
    // The reference outlives the move of record into the map, since only the pointer moves and the
    // Window stays where it is.
    Window& w = *record;
    w.handle = reinterpret_cast<HWND>(state.nextHandle);
    state.nextHandle += 4;
    w.windowClass = cls;
    w.proc = cls->proc;
    w.exStyle = exStyle;
    // The window stays hidden through the creation messages. ShowWindow at the end sets the bit;
    // were it set already, that call would see no change and do nothing.
    w.style = style & ~static_cast<DWORD>(WS_VISIBLE);
    if (!child) {
        w.style |= WS_CLIPSIBLINGS;
        // An overlapped window always has a caption.
        if (!(style & WS_POPUP)) w.style |= WS_CAPTION;
    }
    w.instance = instance;
    // A default x also overrides y, and a default width overrides height below.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = height = 0;
        if (!child && !(style & WS_POPUP)) {
            const SIZE screen = backend->ScreenSize();
            // Three quarters of the screen for an overlapped window: 1024 by 768 gives 768 by 576.
            // Popups and children start at 0 by 0.
            width = screen.cx * 3 / 4;
            height = screen.cy * 3 / 4;
        }
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    w.rect = RECT{x, y, x + width, y + height};
    // One slot for every four bytes asked for, rounded up: 30 bytes give (30 + 3) / 4 = 8 slots.
    w.extra.assign(static_cast<size_t>((cls->windowExtra + 3) / 4), 0);
    if (child) {
        w.parent = parent;
        w.id = reinterpret_cast<UINT_PTR>(menu);
    } else {
        // For a non-child the parent argument names an owner, raised to its top-level window:
        // passing a button makes the window around it the owner. Null gives no owner.
        w.owner = TopLevelOf(parent);
    }
    HWND hwnd = w.handle;
    state.windows.emplace(hwnd, std::move(record));
    if (child) {
        // parentRecord is still valid, as no message has been sent since it was looked up.
        parentRecord->children.push_back(hwnd);
    } else {
        InsertTopLevel(w);
        const SIZE client = ClientSize(w);
        w.surface = platform::gdi::MakeSurface(client.cx, client.cy);
        // Called once the record, its z-order place and its surface exist, so the back end can
        // view the window. A refusal is undone without messages, because the procedure has not yet
        // heard of the window.
        if (!backend->WindowCreated(hwnd)) {
            Unlink(w);
            state.windows.erase(hwnd);
            SetError(kErrorInvalidParameter);
            return nullptr;
        }
    }

    // Position and size go in with defaults resolved, but the styles are the caller's own,
    // including WS_VISIBLE and without the bits added above.
    CREATESTRUCTW cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cy = height;
    cs.cx = width;
    cs.y = y;
    cs.x = x;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    // FALSE from WM_NCCREATE cancels the creation. The handler may have destroyed the window
    // itself, hence the check before freeing.
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (FindWindowRecord(hwnd)) FreeWindow(hwnd);
        return nullptr;
    }
    if (!FindWindowRecord(hwnd)) return nullptr;
    if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // The window goes with WM_NCDESTROY alone: it never heard WM_DESTROY (as under Wine).
        if (FindWindowRecord(hwnd)) FreeWindow(hwnd);
        return nullptr;
    }
    Window* created = FindWindowRecord(hwnd);
    if (!created) return nullptr;
    const SIZE client = ClientSize(*created);
    SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(client.cx, client.cy));
    if ((created = FindWindowRecord(hwnd)) == nullptr) return nullptr;
    // WM_MOVE reports the client origin: in the parent's client coordinates for a child, as its
    // rect already is, and in screen coordinates for a top-level window.
    POINT origin{created->rect.left, created->rect.top};
    if (!child) {
        const RECT inScreen = ClientRectInScreen(*created);
        origin = POINT{inScreen.left, inScreen.top};
    }
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (!FindWindowRecord(hwnd)) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return FindWindowRecord(hwnd) ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    if (w->destroying) return TRUE;
    const bool topLevel = w->parent == nullptr;
    if (w->style & WS_VISIBLE) {
        if (topLevel) {
            // Hidden without WM_SHOWWINDOW, as a window is hidden by its destruction.
            w->style &= ~static_cast<DWORD>(WS_VISIBLE);
            if (platform::Backend* backend = platform::CurrentBackend()) backend->WindowChanged(hwnd);
        } else {
            ShowWindow(hwnd, SW_HIDE);
        }
    }
    if (!FindWindowRecord(hwnd)) return TRUE;
    auto& state = State();
    // Activation and focus move away while the window still exists; either move can run
    // procedures, so the handle is checked again afterwards.
    if (topLevel && state.active == hwnd) ActivateOtherThan(hwnd);
    if (!FindWindowRecord(hwnd)) return TRUE;
    if (IsDescendantOrSelf(hwnd, state.focus)) MoveFocusOutOf(hwnd);
    if (topLevel) {
        // Owned windows go before their owner.
        std::vector<HWND> owned;
        // Collected first, because destroying a window erases from the map being walked.
        for (auto& [handle, other] : state.windows) {
            if (other->owner == hwnd && !other->destroying) owned.push_back(handle);
        }
        for (HWND o : owned) DestroyWindow(o);
    }
    if (!FindWindowRecord(hwnd)) return TRUE;
    SendDestroyMessages(hwnd);
    FreeWindow(hwnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) { return FindWindowRecord(hwnd) != nullptr; }

BOOL WINAPI IsWindowVisible(HWND hwnd) { return IsVisibleChain(hwnd) ? TRUE : FALSE; }

// Looks at the window's own bit only, unlike IsWindowVisible, which asks every ancestor too: an
// enabled button in a disabled dialog counts as enabled.
BOOL WINAPI IsWindowEnabled(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// Returns the earlier state, TRUE if the window was disabled. WM_ENABLE is sent only on a real
// change.
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~static_cast<DWORD>(WS_DISABLED);
        SendMessageW(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        w->style |= WS_DISABLED;
        auto& state = State();
        // Focus and capture are taken even when a descendant holds them, since a disabled window
        // cuts off its children as well.
        if (IsDescendantOrSelf(hwnd, state.focus)) SetFocus(nullptr);
        if (IsDescendantOrSelf(hwnd, state.capture)) state.capture = nullptr;
        SendMessageW(hwnd, WM_ENABLE, FALSE, 0);
    } else {
        return wasDisabled;
    }
    if (Window* after = FindWindowRecord(hwnd); after && !after->parent) {
        if (platform::Backend* backend = platform::CurrentBackend()) backend->WindowChanged(hwnd);
    }
    return wasDisabled;
}

// Tells only SW_HIDE from all other commands. Returns the earlier visibility, and a call that
// changes nothing sends no message.
BOOL WINAPI ShowWindow(HWND hwnd, int command) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    const bool show = command != SW_HIDE;
    if (show == wasVisible) return wasVisible ? TRUE : FALSE;
    SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if ((w = FindWindowRecord(hwnd)) == nullptr) return wasVisible;
    const bool topLevel = w->parent == nullptr;
    auto& state = State();
    if (show) {
        w->style |= WS_VISIBLE;
        // Comes after the style bit is set, so the window counts as visible when its area is
        // marked for painting.
        InvalidateClient(hwnd, nullptr, true, true);
        if (topLevel) {
            if (platform::Backend* backend = platform::CurrentBackend()) backend->WindowChanged(hwnd);
            Activate(hwnd, ActivationCause::Api);
            // The platform erases a top-level window as it appears; its WM_PAINT comes later.
            EraseNow(hwnd);
        }
    } else {
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        if (topLevel) {
            if (platform::Backend* backend = platform::CurrentBackend()) backend->WindowChanged(hwnd);
            if (state.active == hwnd) ActivateOtherThan(hwnd);
        } else {
            // What the child covered shows its parent again.
            RECT covered = w->rect;
            // A child's rect is already in its parent's client coordinates, so it is passed on
            // unconverted.
            InvalidateClient(w->parent, &covered, true, true);
            if (IsDescendantOrSelf(hwnd, state.focus)) MoveFocusOutOf(hwnd);
        }
    }
    return wasVisible ? TRUE : FALSE;
}

HWND WINAPI GetParent(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return nullptr;
    }
    if (w->parent) return w->parent;
    // A popup's "parent" is its owner; an overlapped window has none.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT flags) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return nullptr;
    }
    switch (flags) {
    case GA_PARENT:
        // Null for a top-level window, even an owned popup, for which GetParent returns the owner.
        return w->parent;
    case GA_ROOT:
        return TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
        HWND root = TopLevelOf(hwnd);
        for (Window* r = FindWindowRecord(root); r && r->owner; r = FindWindowRecord(r->owner)) root = r->owner;
        return root;
    }
    default:
        return nullptr;
    }
}

HWND WINAPI GetWindow(HWND hwnd, UINT command) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetError(kErrorInvalidWindowHandle);
        return nullptr;
    }
    if (command == GW_OWNER) return w->owner;
    return nullptr;
}

HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    std::shared_ptr<WindowClass> cls;
    if (className) {
        cls = FindClass(className);
        if (!cls) return nullptr;
    }
    const std::u16string name = windowName ? FoldName(ViewOf(windowName)) : std::u16string{};
    auto z = TopLevelWindows();
    // Walks from the top down, so of several matches the frontmost wins. Titles are read from the
    // records without WM_GETTEXT.
    for (auto it = z.rbegin(); it != z.rend(); ++it) {
        Window* w = FindWindowRecord(*it);
        if (!w || w->destroying) continue;
        // Classes match by identity of the registered record, not by name. A null className or
        // windowName matches anything.
        if (cls && w->windowClass != cls) continue;
        if (windowName && FoldName(w->text) != name) continue;
        return w->handle;
    }
    return nullptr;
}
