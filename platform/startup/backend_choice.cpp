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
    // In a Wayland session save mode is the compositor's own client, over fullscreen windows; the
    // dialog, which the Wayland back end cannot show yet, goes to XWayland where there is one.
    if (environment.waylandNamed && (environment.saveRun || !environment.xNamed)) return DisplaySystem::Wayland;
    return DisplaySystem::X11;
}

}  // namespace platform::startup
