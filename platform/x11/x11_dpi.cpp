/*
 * Reads the last Xft.dpi entry out of resource text and rounds it to a whole factor. The parser
 * makes no X calls; a wrapper feeds it the default display's database and keeps the result.
 */
#include "platform/x11/x11_dpi.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <string_view>

namespace platform::x11 {

namespace {

constexpr std::string_view kName = "Xft.dpi";
// Beyond this a display is not one a person reads: the value is taken to be a mistake.
constexpr double kLargestDpi = 96.0 * 16;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

int InterfaceScaleFromResources(const char* resources) {
    if (resources == nullptr) return 1;
    std::string_view rest = resources;
    double dpi = 0;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = Trimmed(rest.substr(0, end));
        // With no newline left, end + 1 would wrap to 0 and rest would never shrink, so it is
        // emptied here.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || Trimmed(line.substr(0, colon)) != kName) continue;
        // The last entry wins, as when the database is merged.
        const std::string value(Trimmed(line.substr(colon + 1)));
        char* parsed = nullptr;
        const double number = std::strtod(value.c_str(), &parsed);
        // Trailing text, as in "192x", gives 0, so a malformed later entry also discards an
        // earlier good one.
        dpi = parsed != value.c_str() && *parsed == '\0' ? number : 0;
    }
    // The negated test also catches NaN, which strtod accepts and every comparison rejects.
    if (!(dpi > 0) || dpi > kLargestDpi) return 1;
    return std::max(1, static_cast<int>(std::lround(dpi / 96.0)));
}

int X11InterfaceScale() {
    static const int scale = [] {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) return 1;
        // Xlib owns this string with the display, so it is parsed before the close.
        const int found = InterfaceScaleFromResources(XResourceManagerString(display));
        XCloseDisplay(display);
        return found;
    }();
    return scale;
}

}  // namespace platform::x11
