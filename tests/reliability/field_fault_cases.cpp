// KOPARU3 under refused resources: the canvas (four screens) and the 256 x 256 scratch bitmap can
// each be refused; the first frame builds the field whatever failed, every frame copies the
// viewport, and without the sprite nothing is composited.
#include <gtest/gtest.h>

#include "savers/field/field_settings.h"
#include "savers/field/field_state.h"
#include "tests/reliability/saver_fault_cases.h"
#include "tests/reliability/saver_faults.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr size_t kCanvasBytes = size_t{2 * kWidth} * (2 * kHeight) * 4;
constexpr size_t kScratchBytes = 256 * 256 * 4;

FieldState during;

void Expect(const SaverFault& fault, const FaultRun& run) {
    const bool pendingAfterFirstTick = during.canvasPending != 0;
    if (fault.timer) {
        EXPECT_FALSE(pendingAfterFirstTick) << "the first frame builds the field, whatever failed";
        EXPECT_EQ(faults::Counted().windowBlits, run.ticks) << "every frame copies the viewport";
    } else {
        EXPECT_TRUE(pendingAfterFirstTick) << "no frame ever came";
    }
    // The handles stay as creation left them: null where it failed.
    EXPECT_EQ(during.sprite != nullptr, fault.sprite);
    EXPECT_EQ(during.canvas != nullptr, fault.canvas);
    EXPECT_EQ(during.scratch != nullptr, fault.scratch);
    // Without the sprite the build neither clears the canvas nor draws on it.
    if (!fault.sprite) {
        EXPECT_EQ(faults::Counted().patBlts, 0u);
        EXPECT_EQ(faults::Counted().blits, faults::Counted().windowBlits) << "no sprite composited";
    }
}

}  // namespace

const SaverFaultCases& FaultCases() {
    static const SaverFaultCases cases{
        kWidth,
        kHeight,
        12,
        {
            {"NoFault", [] {}, true, true, true, true},
            {"NoTimer", [] { faults::FailTimers(); }, false, true, true, true},
            {"NoSprite", [] { faults::HideBitmap("KOPARUDIB"); }, true, false, true, true},
            {"CanvasTooLarge", [] { faults::FailBitmapsAbove(kCanvasBytes - 1); }, true, true, false, true},
            {"NoBitmapAtAll", [] { faults::FailBitmapsAbove(0); }, true, true, false, false},
            {"NoSpriteNoCanvas", [] { faults::HideBitmap("KOPARUDIB"); faults::FailBitmapsAbove(kScratchBytes); },
             true, false, false, true},
            {"NothingButTheWindow",
             [] {
                 faults::FailTimers();
                 faults::HideBitmap("KOPARUDIB");
                 faults::HideBitmap("KOPARUMSK");
                 faults::FailBitmapsAbove(0);
             },
             false, false, false, false},
        },
        [] {
            fieldState = FieldState{};
            saverSettings = SaverSettings{};
            during = FieldState{};
        },
        [] { during = fieldState; },
        Expect,
    };
    return cases;
}
