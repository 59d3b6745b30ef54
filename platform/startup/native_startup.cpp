// Start-up of a native program: the command line from argv, the signals that end it, and the
// display back end, SDL on X or our own on Wayland.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/display/nothing_shows.h"
#include "platform/kernel/process.h"
#include "platform/platform.h"
#include "platform/sdl/end_signals.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/startup/backend_choice.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/xscreensaver_window.h"
#ifdef KOPARU_WAYLAND
#include "platform/wayland/wayland_backend.h"
#endif

namespace {

using platform::startup::DisplaySystem;

DisplaySystem chosen = DisplaySystem::X11;

bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// libwayland's own default where WAYLAND_DISPLAY is not set.
bool DefaultWaylandSocket() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return false;
    struct stat status {};
    return stat((std::string(runtime) + "/wayland-0").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Called again as the run learns more of itself; nothing has used the display before the last.
void Choose(bool xHostWindow, bool saveRun) {
    platform::startup::DisplayEnvironment environment;
    environment.forced = std::getenv("KOPARU_BACKEND");
    environment.xNamed = Named("DISPLAY");
    environment.waylandNamed = Named("WAYLAND_DISPLAY");
    environment.waylandSocket = DefaultWaylandSocket();
    environment.saveRun = saveRun;
#ifdef KOPARU_WAYLAND
    environment.waylandBuilt = true;
#endif
    environment.xHostWindow = xHostWindow;
    const DisplaySystem choice = platform::startup::ChooseDisplaySystem(environment);
    if (platform::CurrentBackend() != nullptr && choice == chosen) return;
    chosen = choice;
#ifdef KOPARU_WAYLAND
    if (choice == DisplaySystem::Wayland) {
        platform::wayland::EndSignals signals;
        signals.taken = &platform::sdl::TakeEndRequest;
        signals.wait = &platform::sdl::WaitForEndSignalOrInputs;
        platform::SetBackend(platform::wayland::MakeWaylandBackend(signals));
        return;
    }
#endif
    platform::SetBackend(platform::sdl::MakeSdlBackend());
}

}  // namespace

void PlatformInitialize(int argc, char** argv) {
    platform::kernel::SetCommandLine(platform::kernel::CommandLineFromArgs(argc, argv));
    platform::sdl::WatchEndSignals();
    platform::display::NameProgram(argc > 0 ? argv[0] : nullptr);
    Choose(false, false);
}

// Only save runs come here.
void PlatformAllowHostWindow(void) {
    platform::x11::AllowXScreenSaverWindow();
    Choose(Named("XSCREENSAVER_WINDOW"), true);
}

void PlatformUseHostWindow(const char* windowIdText) {
    platform::x11::UseGivenWindow(windowIdText);
    Choose(true, true);
}

void PlatformUseRootWindow(void) {
    platform::x11::UseRootWindow();
    Choose(true, true);
}

void PlatformSetExitCodeOnDisplayLoss(int code) {
    platform::x11::SetExitCodeOnLostDisplay(code);
#ifdef KOPARU_WAYLAND
    platform::wayland::SetExitCodeOnLostCompositor(code);
#endif
}
