// Start-up of a native program: the command line from argv, the signals that end it, and the
// display back end.
#include "platform/backend.h"
#include "platform/display/nothing_shows.h"
#include "platform/kernel/process.h"
#include "platform/platform.h"
#include "platform/sdl/end_signals.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/xscreensaver_window.h"

void PlatformInitialize(int argc, char** argv) {
    platform::kernel::SetCommandLine(platform::kernel::CommandLineFromArgs(argc, argv));
    platform::sdl::WatchEndSignals();
    platform::display::NameProgram(argc > 0 ? argv[0] : nullptr);
    platform::SetBackend(platform::sdl::MakeSdlBackend());
}

void PlatformAllowHostWindow(void) { platform::x11::AllowXScreenSaverWindow(); }

void PlatformUseHostWindow(const char* windowIdText) { platform::x11::UseGivenWindow(windowIdText); }

void PlatformUseRootWindow(void) { platform::x11::UseRootWindow(); }

void PlatformSetExitCodeOnDisplayLoss(int code) { platform::x11::SetExitCodeOnLostDisplay(code); }
