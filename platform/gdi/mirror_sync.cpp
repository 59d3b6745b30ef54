// Keeping a surface's client pixels and its mirror in step. At most one side is ahead: `dirty`
// is what the client drew and the mirror lacks, `mirrorAhead` what the display drew and the
// client lacks. Push and Fetch close either gap before the other side uses those pixels.
#include "platform/gdi/mirror_sync.h"

#include "platform/backend.h"
#include "platform/gdi/deferred_drawing.h"
#include "platform/gdi/surface_mirroring.h"

namespace platform::gdi {

bool EnsureMirror(Surface& surface) {
    if (surface.mirror) return true;
    Backend* backend = CurrentBackend();
    if (surface.mirrorRefused || backend == nullptr) return false;
    surface.mirror = backend->MirrorBitmap(surface.width, surface.height);
    if (!surface.mirror) {
        surface.mirrorRefused = true;
        return false;
    }
    surface.dirty = RECT{0, 0, surface.width, surface.height};
    surface.mirrorAhead = RECT{};
    return true;
}

void Surface::Fetch() {
    // The client is about to read or draw: a copy held onto this surface or from it is made first.
    SendHeldCopiesOf(*this);
    MakeDeferred(*this);
    AwaitReads();
    if (IsRectEmpty(&mirrorAhead)) return;
    const RECT part = mirrorAhead;
    mirrorAhead = RECT{};
    // A mirror that cannot give its pixels back leaves the client's as they were: nothing better is left.
    if (mirror) mirror->ReadBack(PixelsOf(*this), part);
}

bool Surface::Push() {
    if (!mirror) return false;
    if (IsRectEmpty(&dirty)) return true;
    if (!mirror->Upload(PixelsOf(*this), dirty, POINT{dirty.left, dirty.top})) return false;
    dirty = RECT{};
    return true;
}

}  // namespace platform::gdi
