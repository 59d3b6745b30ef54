// The mirrors of window surfaces that a back end attaches (platform/backend.h): GDI alone keeps
// which surface each one holds, and writes what a surface knows of its mirror.
#pragma once

#include <memory>

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

// `mirror` holds `surface` from now on, none of whose pixels it has yet; the surface it held
// before lets it go.
void AttachMirror(const SurfacePtr& surface, std::shared_ptr<SurfaceMirror> mirror);

}  // namespace platform::gdi
