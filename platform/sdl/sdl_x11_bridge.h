// Where SDL's windows meet our Xlib work (x11/): the X connection and window under an SDL window,
// the X events SDL reads and passes on, and xscreensaver's windows, which SDL adopts. The only
// place where an SDL type and an Xlib one meet: the rest of sdl/ hands x11/ no SDL type.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/display/window_placement.h"
#include "platform/x11/x11_mirrors.h"
#include "platform/x11/x11_types.h"

struct SDL_SysWMmsg;

namespace platform::sdl {

// True when SDL's video driver is X11.
bool OnX11();
// False, with both left as they were, when `window` is null or SDL's driver is not X11.
bool X11WindowOf(SDL_Window* window, Display*& display, Window& drawable);

// From now on SDL passes on the X events it reads and does not know, as SDL_SYSWMEVENT.
void HearX11Events();
// The X event that SDL passed on in `message`, or null.
const XEvent* X11EventOf(const SDL_SysWMmsg* message);

// What x11/ does for the X window under an SDL window, or what it answers when there is none.
int HostConnectionFile(SDL_Window* window);  // -1 when there is none
bool ReadyToWaitOnHost(SDL_Window* window);
double RefreshRateOf(SDL_Window* window);
bool WatchVblanksOf(SDL_Window* window);
// The mirror of the window, whose damage SDL's queue then reports (ForeignlyDrawnMirror).
std::shared_ptr<x11::X11Mirror> MirrorWindow(SDL_Window* window);
x11::X11Mirror* ForeignlyDrawnMirror(const SDL_SysWMmsg* message);
// A saver's window asks the window manager for full screen above the others: before it is first
// shown, and again once it is.
void AskFullScreenAbove(SDL_Window* window, bool shown);
// On X11, large surfaces made from now on live in memory that the server reads in place.
void SharePixelsWithX11();

// xscreensaver's window (x11/xscreensaver_window.h) with SDL's windows in it: a window adopted
// where `placement` puts a top-level window, or null when X or SDL refuse it.
SDL_Window* CreateWindowInXScreenSaverWindow(const display::Placement& placement);
// Gives an adopted child its new place and size; false for any other window.
bool PlaceWindowInXScreenSaverWindow(SDL_Window* window, const display::Placement& placement);
// Destroys an SDL window, and the X window under it when it is one of those children.
void DestroyHostWindow(SDL_Window* window);
// X's news, through SDL's queue, that xscreensaver's window has a new size, or that one of our
// children in it was destroyed without our asking.
bool TakeHostResize(const SDL_SysWMmsg* message);
bool IsChildGone(const SDL_SysWMmsg* message);

}  // namespace platform::sdl
