// Rectangle arithmetic that the mirroring code shares: areas of surface pixels as RECTs and as the
// clipped BlitArea that drawing is asked for in.
#pragma once

#include <cstdint>

#include "platform/gdi/raster.h"

namespace platform::gdi {

inline bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline int64_t Area(const RECT& r) { return int64_t{r.right - r.left} * (r.bottom - r.top); }

inline RECT Shifted(RECT r, POINT by) {
    OffsetRect(&r, by.x, by.y);
    return r;
}

inline bool Overlap(const RECT& a, const RECT& b) {
    RECT both{};
    return IntersectRect(&both, &a, &b) != 0;
}

// The destination rectangle of a blit area, and a blit area onto a rectangle (its source corner
// left at 0, 0).
inline RECT TargetOf(const BlitArea& area) {
    return RECT{area.x, area.y, area.x + area.width, area.y + area.height};
}
inline BlitArea AreaOf(const RECT& r) {
    BlitArea area;
    area.x = static_cast<int>(r.left);
    area.y = static_cast<int>(r.top);
    area.width = static_cast<int>(r.right - r.left);
    area.height = static_cast<int>(r.bottom - r.top);
    return area;
}

}  // namespace platform::gdi
