// A bitmap's copy on the display's side of the door: in the client's own memory, as a Wayland
// compositor keeps no pixels of ours but a surface's buffers. It lets the platform copy a sprite
// onto a saver's window by drawing it straight into the window's buffers, instead of drawing in
// the window's own pixels and sending those.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace platform::wayland {

class BitmapCopy final : public SurfaceMirror {
public:
    // Bitmaps from this size on are no sprite: the platform sends from their own pixels.
    static constexpr int64_t kLargest = int64_t{1} << 18;

    BitmapCopy(int width, int height);

    bool Upload(const PixelView& from, const RECT& part, POINT to) override;
    bool ReadBack(const PixelView& into, const RECT& part) override;
    bool CopyFrom(SurfaceMirror& source, const RECT& to, POINT from) override;
    bool Fill(const RECT& part, uint32_t pixel) override;

    PixelView View() { return PixelView{pixels_.data(), width_, height_, width_}; }

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};

}  // namespace platform::wayland
