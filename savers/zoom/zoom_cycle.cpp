/*
 * Computes the centred square for the current half side, then prepares the next tick's state.
 */
#include "savers/zoom/zoom_cycle.h"

#include "savers/common/wrapping.h"

ZoomFrame StepZoom(int32_t& halfSize, int32_t& clearPending, int32_t screenWidth, int32_t screenHeight) {
    ZoomFrame frame{};
    frame.clear = clearPending != 0;
    clearPending = 0;
    int32_t cx = screenWidth / 2;
    int32_t cy = screenHeight / 2;
    frame.left = WrapSub(cx, halfSize);
    frame.top = WrapSub(cy, halfSize);
    frame.width = WrapAdd(halfSize, halfSize);
    frame.height = frame.width;
    halfSize = WrapAdd(halfSize, 1);
    // At width 640, the tick drawing half side 320 raises it to 321, past cx = 320, so the next
    // tick clears and restarts at 1.
    if (halfSize > cx) {
        clearPending = 1;
        halfSize = 1;
    }
    return frame;
}
