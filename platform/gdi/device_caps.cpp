// GetDeviceCaps: every DC, memory DCs included, reports the display it is compatible with.
#include "platform/backend.h"
#include "platform/gdi/gdi_objects.h"

int WINAPI GetDeviceCaps(HDC dc, int index) {
    if (!platform::gdi::FindDC(dc)) return 0;
    platform::Backend* backend = platform::CurrentBackend();
    // Without a back end the screen measures 0 by 0, while the depth and resolution below are
    // still reported.
    const SIZE screen = backend ? backend->ScreenSize() : SIZE{0, 0};
    switch (index) {
        case HORZRES:
        case DESKTOPHORZRES:
            return screen.cx;
        case VERTRES:
        case DESKTOPVERTRES:
            return screen.cy;
        case BITSPIXEL:
            return 32;
        case PLANES:
            return 1;
        case LOGPIXELSX:
        case LOGPIXELSY:
            // Fixed whatever InterfaceScale() gives, since what programs draw themselves is not
            // scaled.
            return 96;
        default:
            return 0;
    }
}
