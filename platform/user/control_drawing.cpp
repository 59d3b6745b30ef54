/*
 * Paints the flat rectangles, frames, sunken edges and focus dots that the controls are built
 * from, writing pixels straight to the surface behind a device context. Every shape goes through
 * one helper that turns logical coordinates into surface ones, clips them and marks the touched
 * area dirty. Frames and edges are sets of filled strips, so where strips overlap the later one
 * wins. A context without a surface, or a shape wholly outside the clip, draws nothing.
 */
#include <algorithm>

#include "platform/gdi/gdi_internal.h"
#include "platform/user/controls.h"

namespace platform::user::controls {
namespace {

// Runs `plot(row, x)` for each surface pixel of a logical rectangle inside the DC's clip.
template <typename Plot>
void ForEachPixel(HDC dc, const RECT& rect, Plot plot) {
    gdi::DrawTarget target;
    if (!gdi::ResolveDrawTarget(dc, target) || target.surface == nullptr) return;
    RECT area = rect;
    OffsetRect(&area, target.origin.x, target.origin.y);
    RECT visible{};
    if (!IntersectRect(&visible, &area, &target.clip)) return;
    for (int y = visible.top; y < visible.bottom; ++y) {
        uint32_t* row = target.surface->Row(y);
        // The plot gets the surface x to index the row, and the logical x and y to compare with
        // the caller's rectangle.
        for (int x = visible.left; x < visible.right; ++x) plot(row, x, x - target.origin.x, y - target.origin.y);
    }
    target.surface->MarkDirty(visible);
}

}  // namespace

void Deflate(RECT& rect, int inset) {
    rect.left += inset;
    rect.top += inset;
    rect.right -= inset;
    rect.bottom -= inset;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    const uint32_t pixel = gdi::PixelFromColor(color);
    ForEachPixel(dc, rect, [pixel](uint32_t* row, int x, int, int) { row[x] = pixel; });
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color, int thickness) {
    const int t = thickness;
    FillSolid(dc, RECT{rect.left, rect.top, rect.right, rect.top + t}, color);
    FillSolid(dc, RECT{rect.left, rect.bottom - t, rect.right, rect.bottom}, color);
    // The side strips start below the top one and end above the bottom one. In a 10 by 10 frame of
    // thickness 2 they cover rows 2 to 7.
    FillSolid(dc, RECT{rect.left, rect.top + t, rect.left + t, rect.bottom - t}, color);
    FillSolid(dc, RECT{rect.right - t, rect.top + t, rect.right, rect.bottom - t}, color);
}

void DrawFocusDots(HDC dc, const RECT& rect) {
    const uint32_t pixel = gdi::PixelFromColor(kTextColor);
    ForEachPixel(dc, rect, [&](uint32_t* row, int x, int lx, int ly) {
        // Tested against the full rectangle rather than its clipped part, so a partial repaint
        // puts the dots in the same places and draws no false edge along the clip.
        const bool edge = lx == rect.left || lx == rect.right - 1 || ly == rect.top || ly == rect.bottom - 1;
        if (edge && ((lx + ly) & 1) == 0) row[x] = pixel;
    });
}

void DrawSunkenEdge(HDC dc, const RECT& rect) {
    const RECT& r = rect;
    FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, kShadowColor);
    FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, kShadowColor);
    // Drawn after the dark strips, so the light colour takes the bottom left and top right
    // corners. The inner ring below follows the same order, which makes the edge two pixels deep.
    FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, kHighlightColor);
    FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, kHighlightColor);
    FillSolid(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.top + 2}, kTextColor);
    FillSolid(dc, RECT{r.left + 1, r.top + 1, r.left + 2, r.bottom - 1}, kTextColor);
    FillSolid(dc, RECT{r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, kFaceColor);
    FillSolid(dc, RECT{r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, kFaceColor);
}

}  // namespace platform::user::controls
