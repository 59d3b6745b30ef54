// The mirrors that hold window surfaces. A back end knows its window's mirror, not the surface in
// it: a resize gives the window a new surface, and the old one may live on in a device context.
// Each mirror's surface is kept here, so that letting go of it finds it, whichever it is.
#include "platform/gdi/window_mirrors.h"

#include <algorithm>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi/surface_mirroring.h"

namespace platform::gdi {
namespace {

struct Holding {
    const SurfaceMirror* mirror;
    std::weak_ptr<Surface> surface;
};

// Never destroyed: surfaces that end with the process may still be let go.
std::vector<Holding>& Holdings() {
    static auto* holdings = new std::vector<Holding>();
    return *holdings;
}

// The surface that `mirror` holds, or null.
SurfacePtr HeldBy(const SurfaceMirror& mirror) {
    for (const Holding& h : Holdings()) {
        if (h.mirror != &mirror) continue;
        SurfacePtr surface = h.surface.lock();
        return surface && surface->mirror.get() == &mirror ? surface : nullptr;
    }
    return nullptr;
}

void LetGo(Surface& surface) {
    surface.mirror.reset();
    surface.mirrorAhead = RECT{};
    surface.view = MirrorView{};
}

}  // namespace

void AttachMirror(const SurfacePtr& surface, std::shared_ptr<SurfaceMirror> mirror) {
    DetachMirror(*mirror, false);
    std::erase_if(Holdings(), [](const Holding& h) { return h.surface.expired(); });
    Holdings().push_back(Holding{mirror.get(), surface});
    surface->mirror = std::move(mirror);
    surface->mirrorAhead = RECT{};
    surface->view = MirrorView{};
}

}  // namespace platform::gdi

namespace platform {

void DetachMirror(const SurfaceMirror& mirror, bool keepPixels) {
    if (const gdi::SurfacePtr surface = gdi::HeldBy(mirror)) {
        gdi::SendHeldCopiesOf(*surface);
        if (keepPixels) surface->Fetch();
        gdi::LetGo(*surface);
    }
    std::erase_if(gdi::Holdings(), [&](const gdi::Holding& h) { return h.mirror == &mirror; });
}

void MirrorDrawnOnByOthers(const SurfaceMirror& mirror) {
    if (const gdi::SurfacePtr surface = gdi::HeldBy(mirror)) surface->view = gdi::MirrorView{};
}

RECT MirrorLost(const SurfaceMirror& mirror) {
    const gdi::SurfacePtr surface = gdi::HeldBy(mirror);
    if (!surface) return RECT{};
    gdi::SendHeldCopiesOf(*surface);
    const RECT lost = surface->mirrorAhead;
    surface->mirrorAhead = RECT{};
    surface->view = gdi::MirrorView{};
    return lost;
}

bool MirrorShowsView(const SurfaceMirror& mirror) {
    const gdi::SurfacePtr surface = gdi::HeldBy(mirror);
    return surface && surface->view.source != 0;
}

}  // namespace platform
