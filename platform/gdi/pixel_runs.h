// A row of a stretch in which each destination pixel shows one source pixel, as runs: a source
// pixel and how many neighbouring destination pixels show it. A growth shows each source pixel
// several times over, and a run is written with a few wide stores instead of a load of an index
// and of a pixel for each destination pixel.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::gdi {

struct PixelRun {
    int32_t source = 0;  // index in the source row
    int32_t count = 0;   // destination pixels, at least 1
};
using PixelRuns = std::vector<PixelRun>;

// The next destination pixel shows source pixel `index`. Throws std::bad_alloc.
inline void AddPixel(PixelRuns& runs, int32_t index) {
    if (!runs.empty() && runs.back().source == index) {
        ++runs.back().count;
    } else {
        runs.push_back(PixelRun{index, 1});
    }
}

// Writes a destination row of `width` pixels, the runs' total, from the source row `line`.
void WriteRuns(const PixelRuns& runs, const uint32_t* line, uint32_t* out, int width);

}  // namespace platform::gdi
