// A display played in memory for the tests of surface mirroring: a mirror that keeps its pixels
// in an array and counts what the display writes.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_test_support.h"

namespace gdi_test {

using platform::gdi::Surface;

// The display's copy of a surface, in memory, counting the pixels that the display writes. With
// `lateReads`, an upload reads the client's pixels only when the display next does anything, or
// when the client says it is about to write them (LateReads), as a server reading shared memory may.
class MemoryMirror final : public platform::SurfaceMirror {
public:
    MemoryMirror(int width, int height, bool paced = false)
        : width_(width), paced_(paced), pixels_(static_cast<size_t>(width) * height, 0x123456u) {}

    bool Paced() const override { return paced_; }

    bool Upload(const platform::PixelView& from, const RECT& part, POINT to) override {
        if (failUploads) return false;
        pending_.push_back(Put{from, part, to});
        if (!lateReads) Finish();
        written += int64_t{part.right - part.left} * (part.bottom - part.top);
        return true;
    }
    // The uploads asked so far read the client's pixels now; or, in the order they were asked,
    // those up to the last from `block`.
    void Finish(const void* block = nullptr) {
        size_t through = pending_.size();
        if (block != nullptr) {
            while (through > 0 && pending_[through - 1].from.pixels != block) --through;
        }
        for (size_t i = 0; i < through; ++i) {
            const Put& put = pending_[i];
            for (int y = put.part.top; y < put.part.bottom; ++y) {
                std::memcpy(At(put.to.x, put.to.y + y - put.part.top), put.from.Row(y) + put.part.left,
                            sizeof(uint32_t) * static_cast<size_t>(put.part.right - put.part.left));
            }
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(through));
    }
    bool ReadBack(const platform::PixelView& into, const RECT& part) override {
        Finish();
        readBack += int64_t{part.right - part.left} * (part.bottom - part.top);
        for (int y = part.top; y < part.bottom; ++y) {
            std::memcpy(into.Row(y) + part.left, At(part.left, y),
                        sizeof(uint32_t) * static_cast<size_t>(part.right - part.left));
        }
        return true;
    }
    bool CopyFrom(platform::SurfaceMirror& source, const RECT& to, POINT from) override {
        auto* other = dynamic_cast<MemoryMirror*>(&source);
        if (other == nullptr || other == this) return false;
        Finish();
        other->Finish();
        for (int y = to.top; y < to.bottom; ++y) {
            std::memcpy(At(to.left, y), other->At(from.x, from.y + y - to.top),
                        sizeof(uint32_t) * static_cast<size_t>(to.right - to.left));
        }
        written += int64_t{to.right - to.left} * (to.bottom - to.top);
        return true;
    }
    bool Fill(const RECT& part, uint32_t pixel) override {
        if (failFills) return false;
        Finish();
        for (int y = part.top; y < part.bottom; ++y) {
            for (int x = part.left; x < part.right; ++x) *At(x, y) = pixel;
        }
        written += int64_t{part.right - part.left} * (part.bottom - part.top);
        return true;
    }

    // Each row as an upload of its own, read as the others are.
    bool UploadRows(const platform::PixelView& from, int left, int right, const int32_t* rows, int count,
                    POINT to) override {
        if (refuseRows || failUploads) return false;
        for (int i = 0; i < count; ++i) {
            pending_.push_back(Put{from, RECT{left, rows[i], right, rows[i] + 1}, POINT{to.x, to.y + i}});
        }
        if (!lateReads) Finish();
        written += int64_t{right - left} * count;
        rowsRepeated += count;
        return true;
    }

    Pixels Part(int x, int y, int width, int height) {
        Finish();
        Pixels out;
        for (int row = 0; row < height; ++row) out.insert(out.end(), At(x, y + row), At(x, y + row) + width);
        return out;
    }

    int64_t written = 0;
    int64_t readBack = 0;  // pixels the client read back
    int64_t rowsRepeated = 0;  // rows of it that UploadRows sent
    bool failFills = false;  // as a display that has run out of room for requests
    bool failUploads = false;
    bool refuseRows = false;  // as a display that takes only whole uploads
    bool lateReads = false;

private:
    struct Put {
        platform::PixelView from;
        RECT part;
        POINT to;
    };
    std::vector<Put> pending_;
    uint32_t* At(int x, int y) { return pixels_.data() + static_cast<size_t>(y) * width_ + x; }
    int width_;
    bool paced_;
    Pixels pixels_;
};

inline Surface& SurfaceOf(const TestBitmap& bitmap) { return *platform::gdi::FindBitmap(bitmap.bitmap())->surface; }

// Gives a bitmap a mirror that holds nothing yet, as the display gives one: all of it is to go.
inline std::shared_ptr<MemoryMirror> GiveMirror(const TestBitmap& bitmap, bool paced = false) {
    Surface& surface = SurfaceOf(bitmap);
    auto mirror = std::make_shared<MemoryMirror>(surface.width, surface.height, paced);
    surface.mirror = mirror;
    surface.dirty = RECT{0, 0, surface.width, surface.height};
    return mirror;
}

}  // namespace gdi_test
