#include "platform/x11/x11_errors.h"

#include <SDL.h>

#include <cstring>

namespace platform::sdl {

namespace {

// Xlib's handler signature, with its display and event records left opaque.
using ErrorHandler = int (*)(void* display, void* errorEvent);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler handler);

int DropError(void*, void*) { return 0; }

}  // namespace

void IgnoreX11Errors() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    // SDL loads Xlib itself; this finds the same library. It stays loaded with the handler in it.
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (xlib == nullptr) return;
    auto set = reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(xlib, "XSetErrorHandler"));
    if (set != nullptr) set(DropError);
}

}  // namespace platform::sdl
