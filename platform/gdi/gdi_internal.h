// What the rest of platform/ needs from the software GDI: surfaces, device contexts that draw into
// a window, and the resolution of a DC to the pixels it draws on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi/page_aligned_allocator.h"
#include "platform/gdi/pixel_runs.h"
#include "platform/win32.h"

namespace platform::gdi {

// 32-bit XRGB pixels (0x00RRGGBB), rows top-down, no padding.
//
// A surface may also have a mirror in the display (platform/backend.h). At most one side is ahead
// of the other at any time: `dirty` says where `pixels` are, `mirrorAhead` where the mirror is.
//
// A mirror that was last drawn on by a copy from another surface's mirror remembers it in `view`:
// while nothing else draws on it, a copy that repeats that one needs only the part of the source
// that changed since (the source's `sinceCopied`), which for a saver's canvas is often little.
//
// When the copy moves over the source instead, the two views differ only where the source's ink
// lies (`Ink`): the view records which ink it was copied under.
struct MirrorView {
    uint64_t source = 0;      // the source surface's id; 0 when the mirror is no such copy
    uint64_t generation = 0;  // the source's copiesOut right after the copy
    uint64_t inkEpoch = 0;    // the source's ink.epoch at the copy
    RECT to{};
    POINT from{};
};

// What was drawn on a surface since its last fill of the whole surface with one colour, as a
// bounded list of rectangles: outside them every pixel still has that colour. A saver's canvas is
// such a fill with a few hundred sprites on it.
struct Ink {
    static constexpr int kMostRects = 256;
    bool known = false;  // false: no whole fill yet, or more drawing since than the list can hold
    uint32_t fill = 0;
    uint64_t epoch = 0;  // changes each time the list is started again or given up
    int count = 0;
    RECT rects[kMostRects]{};
};

// Drawing on a bitmap that is not made until something reads or draws on the bitmap, so that of
// drawing a later one covers only the last is made (deferred_drawing.h): a solid fill of `drawn`
// with `pixel`, or a stretch, given as the source row of each of its destination rows (a row of -1
// is not drawn) and the runs of its columns, in a copy of the source's pixels as they were.
struct DeferredDrawing {
    uint64_t sequence = 0;  // among the held and deferred drawing of the process (NextDrawingSequence)
    RECT drawn{};
    bool fill = false;
    uint32_t pixel = 0;
    std::vector<int32_t> rows;
    PixelRuns columns;
    int sourceWidth = 0;
    std::vector<uint32_t> source;
};

struct Surface {
    Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface();  // sends the copies still held from it

    int width = 0;
    int height = 0;
    uint64_t id = 0;  // unique in the process
    std::vector<uint32_t, PageAlignedAllocator<uint32_t>> pixels;  // page-aligned rows
    // Union of what was drawn in `pixels` since the display last had them (the last present of a
    // window, the last upload to a mirror); empty when nothing was. Copies made by the client for
    // a paced mirror are not in it: their uploads are held (surface_mirroring.h).
    RECT dirty{};
    std::shared_ptr<SurfaceMirror> mirror;
    RECT mirrorAhead{};          // drawn in the mirror and not yet brought back into `pixels`
    bool mirrorRefused = false;  // the back end could not make a mirror for this bitmap
    MirrorView view;
    uint64_t copiesOut = 0;  // copies made from this surface's mirror to another's
    RECT sinceCopied{};      // what changed, on either side, since the last of them
    Ink ink;
    std::vector<DeferredDrawing> deferred;  // in the order asked for

    uint32_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    void MarkDirty(const RECT& rect);  // clipped to the surface; for drawing by the client
    // Drawn on in `rect` (within the surface), by either side, otherwise than by repeating `view`.
    void Changed(const RECT& rect);
    // Drawn on in `rect` (within the surface), in any way: the ink grows.
    void Inked(const RECT& rect);
    // All of the surface was just filled with `pixel`: the ink starts again, empty.
    void FilledWhole(uint32_t pixel);
    RECT TakeDirty();                  // returns the dirty rectangle and clears it
    // Before the client reads or writes `pixels`: brings back what only the mirror holds.
    void Fetch();
    // Before the client writes `pixels` that it already holds: the display may still be reading
    // them for an upload. Fetch does this too.
    void AwaitReads() const;
    // Gives the mirror what only `pixels` hold; false when there is no mirror or it failed.
    bool Push();
};
using SurfacePtr = std::shared_ptr<Surface>;

// The surface's pixels as the back end sees them.
inline PixelView PixelsOf(Surface& surface) {
    return PixelView{surface.pixels.data(), surface.width, surface.height, surface.width};
}

// Whether `inner` lies within `outer`; an empty one does.
bool Contains(const RECT& outer, const RECT& inner);

// nullptr when the size is not positive or the pixels cannot be allocated (never throws).
SurfacePtr MakeSurface(int width, int height);

// A device context that draws into a window's surface. `origin` is where the window's client
// (0, 0) lies on the surface; `clip` is the visible part of the client area, in surface coordinates.
// The window manager creates these for GetDC and BeginPaint and frees them with ReleaseWindowDC.
HDC CreateWindowDC(HWND window, SurfacePtr surface, POINT origin, RECT clip);
// The DC of GetDC(NULL): draws on the desktop surface, may be null.
HDC CreateScreenDC(SurfacePtr desktop);
// Frees a DC made by CreateWindowDC or CreateScreenDC; false for any other handle.
bool ReleaseWindowDC(HDC dc);
// The window a window DC belongs to, or null.
HWND WindowOfDC(HDC dc);

// Resolving a DC for drawing fetches its surface's pixels from the display's mirror, unless the
// caller fetches what it needs itself.
struct DrawTarget {
    Surface* surface = nullptr;  // null for a memory DC with no bitmap it can draw on
    POINT origin{};              // logical (0, 0) on the surface
    RECT clip{};                 // in surface coordinates, within the surface
};
// false for a null, stale or non-DC handle.
bool ResolveDrawTarget(HDC dc, DrawTarget& out, bool fetch = true);

// The colour a brush paints with; false for a null brush, NULL_BRUSH or an invalid handle.
bool BrushColor(HBRUSH brush, COLORREF& out);

inline uint32_t PixelFromColor(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF ColorFromPixel(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

// A device-dependent bitmap from a packed DIB (BITMAPINFOHEADER, colour table, bits), as
// LoadBitmap makes one. Null when the DIB is malformed or too large.
HBITMAP CreateBitmapFromPackedDib(const uint8_t* dib, size_t size);

// The surface of a bitmap handle (null if the handle is not a bitmap).
SurfacePtr BitmapSurface(HBITMAP bitmap);

size_t LiveObjects();
size_t LiveDeviceContexts();

}  // namespace platform::gdi
