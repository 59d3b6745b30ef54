#include "platform/startup/backend_choice.h"

#include <cstring>

namespace platform::startup {

DisplaySystem ChooseDisplaySystem(const DisplayEnvironment& environment) {
    // A window to draw in that X names is only reached through X.
    if (environment.xHostWindow || !environment.waylandBuilt) return DisplaySystem::X11;
    if (environment.forced != nullptr) {
        if (std::strcmp(environment.forced, "wayland") == 0) return DisplaySystem::Wayland;
        if (std::strcmp(environment.forced, "x11") == 0) return DisplaySystem::X11;
    }
    // In a Wayland session both modes are the compositor's own clients: save mode over fullscreen
    // windows, the dialog at the output's scale and with the session's own keyboard, whether or
    // not XWayland is there beside it.
    if (environment.waylandNamed) return DisplaySystem::Wayland;
    // A compositor's socket alone: save mode shows there; the dialog does only where no X display
    // is named, as an X session may have a nested compositor running inside it.
    if (environment.waylandSocket && (environment.saveRun || !environment.xNamed)) return DisplaySystem::Wayland;
    return DisplaySystem::X11;
}

}  // namespace platform::startup
