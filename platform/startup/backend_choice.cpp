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
    // X stays the choice wherever there is an X display (XWayland too) while the Wayland back end
    // shows save mode only; a Wayland session with no X at all gets the Wayland back end.
    if (environment.waylandNamed && !environment.xNamed) return DisplaySystem::Wayland;
    return DisplaySystem::X11;
}

}  // namespace platform::startup
