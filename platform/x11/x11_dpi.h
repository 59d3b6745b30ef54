// The interface scale of an X display: the whole factor that its resource database's Xft.dpi
// asks for, as desktop settings apps set it (xrdb, or the desktop's own settings daemon).
#pragma once

namespace platform::x11 {

// From the text of a resource database (RESOURCE_MANAGER): max(1, round(Xft.dpi / 96)); 1 when
// the database is missing or has no usable Xft.dpi.
int InterfaceScaleFromResources(const char* resources);
// The interface scale of the X display named by DISPLAY, read once on a connection of its own;
// 1 when there is none.
int X11InterfaceScale();

}  // namespace platform::x11
