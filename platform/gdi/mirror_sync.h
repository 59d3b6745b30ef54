// Keeping a surface's client pixels and its mirror in the display in step.
#pragma once

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

// Gives a bitmap a mirror if it has none and the back end makes one; a new mirror holds nothing
// yet, so all of the surface is to be uploaded. False when there is none.
bool EnsureMirror(Surface& surface);

}  // namespace platform::gdi
