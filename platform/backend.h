// The door between the platform and a display back end, both ways. What a back end provides to
// the window manager: the screen, a clock, input, the cursor, presenting window surfaces and
// mirrors of them (Backend, SurfaceMirror, PixelMemory). What a back end may ask of the platform:
// a window's view, its surface's pixels and drawing, and what happened to a window's mirror (the
// functions after Backend). A back end knows the platform by this file alone. The headless back
// end (tests) and the SDL back end implement it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace platform {

// A block of pixels as the platform keeps them: 32-bit words 0x00RRGGBB, rows top-down, `stride`
// words apart. A surface's view starts at its block, as PixelMemory gave it out.
struct PixelView {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    uint32_t* Row(int y) const { return pixels + static_cast<size_t>(y) * static_cast<size_t>(stride); }
};

// A copy of a surface's pixels that the back end keeps in the display, where copies between such
// copies cost the client nothing: a bitmap's in the display server's memory, a window's in the
// window itself. Rectangles are in surface pixels, within the surface. Each call returns false
// when the display refused it or the copy has gone; the caller then keeps to the client's pixels.
class SurfaceMirror {
public:
    virtual ~SurfaceMirror() = default;
    // The pixels of `part` of a client surface (this mirror's own or another's) into the mirror,
    // with their corner at `to`. The display may read them after the call returns
    // (PixelMemory::AwaitReads).
    virtual bool Upload(const PixelView& from, const RECT& part, POINT to) = 0;
    // The mirror's pixels of `part` into the client's.
    virtual bool ReadBack(const PixelView& into, const RECT& part) = 0;
    // `to` from another mirror of the same back end, its corner at `from` there.
    virtual bool CopyFrom(SurfaceMirror& source, const RECT& to, POINT from) = 0;
    virtual bool Fill(const RECT& part, uint32_t pixel) = 0;
    // Rows of a client surface into the mirror, some of them more than once: the mirror's row
    // to.y + i, for each i < count, gets columns [left, right) of the surface's row rows[i], from
    // to.x on. A stretch that grows shows each source row on several rows: the client then makes
    // each once. False, having sent nothing, where the display would not take them for less than
    // the rows written out in full (Upload); the caller then writes them.
    virtual bool UploadRows(const PixelView& /*from*/, int /*left*/, int /*right*/, const int32_t* /*rows*/,
                            int /*count*/, POINT /*to*/) {
        return false;
    }
    // True for a mirror that the display shows at its own refresh: a copy onto it may be held back
    // and only the latest one sent (SendHeldCopies), as long as nothing could tell.
    virtual bool Paced() const { return false; }
};

// Memory for large pixel blocks that the display reads and writes in place (shared memory), so
// that an upload costs the client no copy of its own. A back end installs one for the rest of the
// process with SetPixelMemory; it must outlive every surface.
class PixelMemory {
public:
    virtual ~PixelMemory() = default;
    virtual void* Allocate(size_t bytes) = 0;  // page-aligned; null: the block comes from the heap
    virtual bool Free(void* block) = 0;        // false: not one of its blocks
    // Returns once the display has read what it was asked to read from the block (an upload may
    // still be under way), so that the client may write it.
    virtual void AwaitReads(const void* /*block*/) {}
};
void SetPixelMemory(PixelMemory* memory);

enum class InputKind {
    KeyDown,        // virtualKey
    KeyUp,          // virtualKey
    MouseMove,      // point, screen coordinates
    ButtonDown,     // button, point
    ButtonUp,       // button, point
    CloseWindow,    // window: the window manager's close button / the caption's close box
    DeactivateApp,  // another program took the activation
    ActivateApp,    // this program got it back
    EndProgram,     // the program is asked to end, as a task manager asks it (a termination signal)
    DisplayChanged, // the screen has a new size, which ScreenSize() now gives
};

struct InputEvent {
    InputKind kind = InputKind::KeyDown;
    UINT virtualKey = 0;
    int button = 0;  // 0 left, 1 right, 2 middle
    POINT point{};
    HWND window = nullptr;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual SIZE ScreenSize() = 0;
    // The whole factor by which the platform's own interface is drawn larger on this display (its
    // text, window frames, dialogs and message boxes), from the display's resolution: 1 at 96 dpi.
    // What programs draw themselves is not scaled.
    virtual int InterfaceScale() { return 1; }
    // Monotonic milliseconds. GetTickCount is its low 32 bits.
    virtual uint64_t Now() = 0;
    // Returns queued input at once if there is some. Otherwise waits (the headless back end moves
    // its virtual clock instead) until input arrives or Now() reaches `deadline`; UINT64_MAX waits
    // without a deadline. Returns false when the deadline came first.
    virtual bool WaitInput(uint64_t deadline, InputEvent& out) = 0;

    virtual POINT CursorPosition() = 0;
    virtual void MoveCursor(POINT screenPoint) = 0;  // already clamped to the screen
    virtual void ShowCursor(bool visible) = 0;

    // A top-level window came into existence; false makes its creation fail (no display).
    virtual bool WindowCreated(HWND window) = 0;
    virtual void WindowDestroyed(HWND window) = 0;
    // Shown, hidden, moved, resized, retitled, enabled or disabled.
    virtual void WindowChanged(HWND window) = 0;
    // The window's surface has been drawn on since the last present; put its dirty part on screen.
    virtual void Present(HWND window) = 0;
    // Called by the window manager each time its queue has gone idle, after presenting.
    virtual void Idle() {}
    // A mirror for a colour bitmap of this size, or null to keep its pixels in the client only.
    virtual std::shared_ptr<SurfaceMirror> MirrorBitmap(int /*width*/, int /*height*/) { return nullptr; }
};

Backend* CurrentBackend();
// The current back end's interface scale, at least 1; 1 without a back end.
int InterfaceScale();
void SetBackend(std::unique_ptr<Backend> backend);

// What a back end may read of the window manager's windows, as they are when asked. Reading runs
// none of the program's code.
struct WindowView {
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // a top-level window's in screen coordinates, a child's in its parent's client area
    // A top-level window's frame and caption around its client area, per side, at the interface scale.
    RECT insets{};
    RECT client{};            // the client area, screen coordinates
    bool active = false;      // the active window, whose caption shows it
    bool destroying = false;  // on its way out: its pixels are not needed again
};
// False for a handle that names no window.
bool ViewWindow(HWND window, WindowView& out);
// The window's text in UTF-8, as the host's strings are.
std::string WindowTitle(HWND window);
// The top-level windows in z-order, bottom first (topmost windows last).
std::vector<HWND> WindowsInZOrder();
// A top-level window's client pixels, valid until the window changes; null pixels while it has none.
PixelView WindowPixels(HWND window);
// What was drawn in a top-level window's pixels since this was last asked (its last present), and
// clears it.
RECT TakeWindowDrawn(HWND window);
// The pixels of the screen itself (GetDC(NULL)); no pixels before anything has asked for them.
PixelView DesktopPixels();

// A window's mirror (SurfaceMirror): the display's copy of the window's surface. Which surface it
// holds, which side is ahead and what view it shows are the platform's to keep; the back end
// says what it does with the mirror, and what happened to it.
//
// From now on `mirror` holds the window's current surface, none of whose pixels it has yet: the
// back end uploads them all. A surface it held before lets it go and keeps its own pixels as they
// are. False for a window without a surface.
bool AttachMirror(HWND window, std::shared_ptr<SurfaceMirror> mirror);
// Whether `mirror` holds the window's current surface (a resize gives the window a new one).
bool MirrorHolds(const SurfaceMirror& mirror, HWND window);
// The surface that `mirror` holds keeps to its own pixels from now on; with `keepPixels` it first
// takes back what only the mirror held (a window hidden, not destroyed).
void DetachMirror(const SurfaceMirror& mirror, bool keepPixels);
// Someone else drew on the mirror: it shows no view that a later copy could build on.
void MirrorDrawnOnByOthers(const SurfaceMirror& mirror);
// The display lost the mirror's pixels. Returns what only the mirror held, lost with them, for the
// window to paint again; the back end uploads the rest. The mirror shows no view any more.
RECT MirrorLost(const SurfaceMirror& mirror);
// Whether the mirror shows a view that later copies build on, which others' drawing would spoil.
bool MirrorShowsView(const SurfaceMirror& mirror);

// Drawing held for a paced mirror (SurfaceMirror::Paced) until the back end sends it at the
// display's refresh. Whether there is any; and sends all of it, false when there was none.
bool HoldsCopies();
bool SendHeldCopies();

// For a back end that runs programs in this process one after another (the headless one, for
// tests): the platform as at a process's start, with no windows, classes, timers or hooks, an
// empty queue, and `commandLine` as GetCommandLineW's.
void RestartProcess(std::u16string commandLine);
// WM_TIMER messages dispatched so far.
unsigned TimerMessagesDispatched();

}  // namespace platform
