#include "platform/gdi/pixel_runs.h"

#include <algorithm>

namespace platform::gdi {
namespace {

// Runs are written in stores of this many pixels, which the compiler makes a few vector stores;
// the pixels a store writes past its run are written again by the runs after it.
constexpr int kWideStore = 8;

}  // namespace

void WriteRuns(const PixelRuns& runs, const uint32_t* line, uint32_t* out, int width) {
    uint32_t* const end = out + width;
    for (const PixelRun& run : runs) {
        const uint32_t pixel = line[run.source];
        uint32_t* const runEnd = out + run.count;
        if (run.count == 1) {
            *out = pixel;
        } else {
            for (; out < runEnd && end - out >= kWideStore; out += kWideStore) {
                for (int k = 0; k < kWideStore; ++k) out[k] = pixel;
            }
            // Near the row's end: no store past it.
            std::fill(out < runEnd ? out : runEnd, runEnd, pixel);
        }
        out = runEnd;
    }
}

}  // namespace platform::gdi
