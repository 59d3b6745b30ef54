// Which output shows the animation. As a full-screen Win32 window is on the primary monitor, whose
// corner is the desktop's origin, the animation goes on the output at the origin of the
// compositor's layout; where none is there (the layout is not yet known, or starts elsewhere), on
// the first output the compositor announced. No display logic: plain values in, an index out.
#pragma once

#include <vector>

namespace platform::wayland {

struct OutputPlace {
    int x = 0;  // the output's corner in the compositor's layout
    int y = 0;
    bool placed = false;  // the compositor has told where the output is
};

// Index into `outputs`, which are in the order the compositor announced them; -1 for none.
int AnimationOutput(const std::vector<OutputPlace>& outputs);

}  // namespace platform::wayland
