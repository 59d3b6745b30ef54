// KOPARU2 under refused resources. Without a timer nothing is drawn; without the sprite every tick
// neither clears nor stretches but still advances the square and copies the canvas to the window;
// without a canvas the frames copy from nothing and the window stays black.
#include <gtest/gtest.h>

#include "savers/zoom/zoom_settings.h"
#include "savers/zoom/zoom_state.h"
#include "tests/reliability/saver_fault_cases.h"
#include "tests/reliability/saver_faults.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

ZoomState during;

void Expect(const SaverFault& fault, const FaultRun& run) {
    EXPECT_EQ(during.sprite != nullptr, fault.sprite);
    EXPECT_EQ(during.canvas != nullptr, fault.canvas);
    if (!fault.timer) return;
    // The cycle advances and every tick copies the canvas, drawn on or not.
    EXPECT_EQ(during.halfSize, static_cast<int32_t>(run.ticks) + 1);
    EXPECT_EQ(faults::Counted().windowBlits, run.ticks);
    if (!fault.sprite) {
        EXPECT_EQ(faults::Counted().patBlts, 0u) << "no clear without the sprite";
        EXPECT_EQ(faults::Counted().stretchBlts, 0u) << "no stretch without the sprite";
    }
}

}  // namespace

const SaverFaultCases& FaultCases() {
    // Twenty ticks: the square grows to a half side of 21, far from the screen's edges.
    static const SaverFaultCases cases{
        kWidth,
        kHeight,
        20,
        {
            {"NoFault", [] {}, true, true, true},
            {"NoTimer", [] { faults::FailTimers(); }, false, true, true},
            {"NoSprite", [] { faults::HideBitmap("KOPARUDIB"); }, true, false, true},
            {"NoCanvas", [] { faults::FailBitmapsAbove(0); }, true, true, false},
            {"CanvasTooLarge", [] { faults::FailBitmapsAbove(size_t{kWidth} * kHeight * 4 - 1); }, true, true, false},
            {"NoSpriteNoCanvas", [] { faults::HideBitmap("KOPARUDIB"); faults::FailBitmapsAbove(0); }, true, false,
             false},
        },
        [] {
            zoomState = ZoomState{};
            saverSettings = SaverSettings{};
            during = ZoomState{};
        },
        [] { during = zoomState; },
        Expect,
    };
    return cases;
}
