/*
 * Finds the first placed output at (0, 0); unplaced ones are skipped, since their coordinates
 * default to 0 too.
 */
#include "platform/wayland/output_choice.h"

#include <cstddef>

namespace platform::wayland {

int AnimationOutput(const std::vector<OutputPlace>& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (outputs[i].placed && outputs[i].x == 0 && outputs[i].y == 0) return static_cast<int>(i);
    }
    return outputs.empty() ? -1 : 0;
}

}  // namespace platform::wayland
