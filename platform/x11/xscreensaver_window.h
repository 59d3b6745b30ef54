// xscreensaver runs each hack on a window of its own and names it in XSCREENSAVER_WINDOW. A save
// run given one shows its windows inside it, as X child windows of our own that the windows'
// library adopts (on the windows' connection), and that window's size is the screen's. The input is xscreensaver's: the children select none of it
// (pointer events go on to the window below them), and nothing is grabbed, focused or warped.
#pragma once

#include <string>

#include "platform/display/window_placement.h"
#include "platform/win32.h"
#include "platform/x11/x11_types.h"

namespace platform::x11 {

// This run may show in xscreensaver's window (a save run); without the call the variable is
// ignored. Called at start-up, before anything uses the display.
void AllowXScreenSaverWindow();
// After the call above: the run shows in the window that the command line names instead
// (-window-id), which wins over the variable.
void UseGivenWindow(const char* idText);
// After the call above: the run shows on the root window (-root), unless a window is named.
void UseRootWindow();
// True when this run shows in xscreensaver's window: it is allowed and the variable is set.
bool InXScreenSaverWindow();
// "XSCREENSAVER_WINDOW=" and the variable's value, for the line that says the run cannot show.
std::string XScreenSaverWindowSetting();
// Looks the window up on a connection of our own, once the windows' library runs on the X display;
// false, with the reason in `why`, when the variable names no window there. X's news of that
// window and of ours inside it comes on the windows' connection: the caller passes it on.
bool OpenXScreenSaverWindow(std::string& why);
// The window's size when it was looked up.
SIZE XScreenSaverWindowSize();
// The X window to adopt where `placement` puts a top-level window: a child of that window, mapped
// (on the root window, the root window itself); 0 when X refuses it, which it says in the one line
// unless xscreensaver's window has gone.
Window MakeWindowInXScreenSaverWindow(const display::Placement& placement);
// The windows' library could not adopt `window`: it goes, and the run says why nothing shows.
void AdoptionRefused(Window window);
// `window` was adopted on `connection`, the windows' own (null when there is none): it hears only
// of its exposure and its end there, and of xscreensaver's window's size. False when
// xscreensaver's window has gone meanwhile: the adopted window is to be destroyed.
bool ListenOnAdopted(Display* connection, Window window);
// True when the run draws on the root window itself, which is never shown, hidden or moved.
bool ShowsOnRootWindow();
// Gives one of those children its new place and size, on `connection`; false for any other window.
bool PlaceWindowInXScreenSaverWindow(Display* connection, Window window, const display::Placement& placement);
// True when X's news is that xscreensaver's window has a new size, which is then the screen's
// (xscreensaver-settings' preview follows its dialog's size).
bool TakeHostResize(const XEvent& event);
// Before an adopted window is destroyed: the root window shows its own background again.
void ReleaseRootWindow(Display* connection, Window window);
// After: the X window goes too, when it is one of those children.
void DestroyChildWindow(Window window);
// True when X's news is that one of those children was destroyed without our asking:
// xscreensaver's window has gone, and everything inside it.
bool IsChildGone(const XEvent& event);

}  // namespace platform::x11
