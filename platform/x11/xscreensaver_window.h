// xscreensaver runs each hack on a window of its own and names it in XSCREENSAVER_WINDOW. A save
// run given one shows its windows inside it, as X child windows of our own that SDL adopts, and
// that window's size is the screen's. The input is xscreensaver's: the children select none of it
// (pointer events go on to the window below them), and nothing is grabbed, focused or warped.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/display/window_placement.h"
#include "platform/win32.h"

struct SDL_SysWMmsg;

namespace platform::sdl {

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
// Looks the window up on a connection of our own, once SDL runs on the X display; false, with
// the reason in `why`, when the variable names no window there.
bool OpenXScreenSaverWindow(std::string& why);
// The window's size when it was looked up.
SIZE XScreenSaverWindowSize();
// A child of that window where `placement` puts a top-level window, mapped, and adopted by SDL
// (on the root window, the root window itself); null when X or SDL refuse it.
SDL_Window* CreateWindowInXScreenSaverWindow(const display::Placement& placement);
// True when the run draws on the root window itself, which is never shown, hidden or moved.
bool ShowsOnRootWindow();
// Gives one of those children its new place and size; false for any other window.
bool PlaceWindowInXScreenSaverWindow(SDL_Window* window, const display::Placement& placement);
// True when SDL reports X's news that xscreensaver's window has a new size, which is then the
// screen's (xscreensaver-settings' preview follows its dialog's size).
bool TakeHostResize(const SDL_SysWMmsg* message);
// Destroys an SDL window, and the X window under it when it is one of those children.
void DestroyHostWindow(SDL_Window* window);
// True when SDL reports X's news that one of those children was destroyed without our asking:
// xscreensaver's window has gone, and everything inside it.
bool IsChildGone(const SDL_SysWMmsg* message);

}  // namespace platform::sdl
