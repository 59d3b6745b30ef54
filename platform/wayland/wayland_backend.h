// The display back end for Wayland compositors, on libwayland-client: a saver's window shown on
// every output through the layer shell's overlay layer (wlroots compositors, KDE) or else a
// fullscreen xdg_toplevel, from shared-memory buffers, and the seat's keys and pointer.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace platform::wayland {

// How the program hears of the signals that end it (SIGTERM and its kin), which the start-up
// watches: whether one came since the last call, and a wait that a signal also ends, for
// `count` files to read (bit i of the result: `files[i]` is ready) or `timeoutMs` (negative: none).
struct EndSignals {
    bool (*taken)() = nullptr;
    unsigned (*wait)(const int* files, int count, int timeoutMs) = nullptr;
};

std::unique_ptr<Backend> MakeWaylandBackend(EndSignals signals);
// The exit code of this run if the compositor goes away under it: it ends at once, saying so in
// one line on standard error. 1 unless set.
void SetExitCodeOnLostCompositor(int code);

}  // namespace platform::wayland
