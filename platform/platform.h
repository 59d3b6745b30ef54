// Entry points of platform/ that Win32 does not have: process start-up, the program's embedded
// resources, and the counts that tests use to prove a run released everything it obtained.
// Native builds only.
#pragma once

#ifndef _WIN32
#include <stddef.h>

#include "platform/win32.h"

// Records the process's command line (argv, UTF-8) and selects the display back end.
// Called by the program's main before anything else.
void PlatformInitialize(int argc, char** argv);
// Lets this run show in a window that the desktop's screen saver gives it (xscreensaver's, named
// by XSCREENSAVER_WINDOW), which is then its screen. For save runs: called by the program's main
// after PlatformInitialize, before anything uses the display.
void PlatformAllowHostWindow(void);
// After PlatformAllowHostWindow: the run shows in the X window that `windowIdText` names
// (decimal, or hexadecimal after "0x"), as if XSCREENSAVER_WINDOW named it (-window-id).
void PlatformUseHostWindow(const char* windowIdText);
// After PlatformAllowHostWindow: the run shows on the screen's root window (-root), unless
// XSCREENSAVER_WINDOW names a window, which then wins as it does for xscreensaver's hacks.
void PlatformUseRootWindow(void);
// The exit code of this run if its display goes away under it (the X server ends, or drops the
// connection): the run then ends at once, saying so in one line on standard error. 1 unless set.
void PlatformSetExitCodeOnDisplayLoss(int code);

// The folder that stands in for the Windows directory, where control.ini lives (UTF-8, not
// created by asking); empty when there is no home folder.
const char* PlatformWindowsFolder(void);

// Registers the program's compiled resources: the bytes of a standard .res file.
// The embedded resource object of each program calls it during static initialisation.
void PlatformRegisterResources(const unsigned char* resBytes, size_t size);

// Live GDI objects (bitmaps, brushes, fonts; stock objects excluded) and device contexts.
size_t PlatformLiveGdiObjects(void);
size_t PlatformLiveDeviceContexts(void);
#endif
