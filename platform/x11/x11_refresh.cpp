/*
 * Turns RandR mode timings into a rate for one window. RefreshRateOf places the window's centre in
 * root coordinates, then walks the CRTCs, and RateOfMode computes each lit one's rate from the
 * mode list fetched beforehand. Nothing is kept between calls, so each call asks the server
 * afresh.
 */
#include "platform/x11/x11_refresh.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace platform::x11 {
namespace {

double RateOfMode(const XRRScreenResources& resources, RRMode id) {
    for (int i = 0; i < resources.nmode; ++i) {
        const XRRModeInfo& mode = resources.modes[i];
        if (mode.id != id || mode.hTotal == 0 || mode.vTotal == 0) continue;
        double lines = mode.vTotal;
        if (mode.modeFlags & RR_DoubleScan) lines *= 2;
        if (mode.modeFlags & RR_Interlace) lines /= 2;
        // The totals include blanking: 148500000 / (2200 * 1125) is 60. Halved lines make an
        // interlaced mode count fields, not whole frames.
        return static_cast<double>(mode.dotClock) / (mode.hTotal * lines);
    }
    return 0;
}

}  // namespace

double RefreshRateOf(Display* display, Window drawable) {
    int events = 0, errors = 0, major = 0, minor = 0;
    // XRRGetScreenResourcesCurrent below needs RandR 1.3.
    if (display == nullptr || drawable == 0 || !XRRQueryExtension(display, &events, &errors) || !XRRQueryVersion(display, &major, &minor) ||
        major < 1 || (major == 1 && minor < 3)) {
        return 0;
    }
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, drawable, &attributes)) return 0;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, drawable, attributes.root, attributes.width / 2, attributes.height / 2,
                          &x, &y, &child);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, attributes.root);
    if (resources == nullptr) return 0;
    double first = 0, under = 0;
    // A CRTC that holds the centre but whose rate is 0 does not end the search.
    for (int i = 0; i < resources->ncrtc && under == 0; ++i) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        if (crtc == nullptr) continue;
        if (crtc->mode != None) {
            const double rate = RateOfMode(*resources, crtc->mode);
            if (first == 0) first = rate;
            // Far edges are exclusive: with x 0 and width 1920, a centre at 1920 is outside.
            const bool shows = x >= crtc->x && y >= crtc->y && x < crtc->x + static_cast<int>(crtc->width) &&
                               y < crtc->y + static_cast<int>(crtc->height);
            if (shows) under = rate;
        }
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    return under != 0 ? under : first;
}

}  // namespace platform::x11
