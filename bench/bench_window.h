// The saver window for the benchmarks of the savers' frame routines.
#pragma once

#include "platform/win32.h"

// The shell's saver window, created on first use as the shell creates it in save mode (its
// WM_CREATE sets the saver up) and kept until the process ends, with the frame timer stopped so
// that only the benchmark draws frames. Null if it could not be created.
HWND BenchSaverWindow();

// Handles what a frame left queued (paints, presents), as the message loop does between ticks.
void DrainMessages();
