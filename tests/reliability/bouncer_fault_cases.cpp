// KOPARUII under refused resources. Without a timer nothing is ever drawn; without the sprite
// every tick still moves the sprite's place but draws and erases nothing; it makes no off-screen
// bitmap, so refused bitmaps change nothing.
#include <gtest/gtest.h>

#include "savers/bouncer/bouncer_settings.h"
#include "savers/bouncer/bouncer_state.h"
#include "tests/reliability/saver_fault_cases.h"
#include "tests/reliability/saver_faults.h"

namespace {

BouncerState during;

void Expect(const SaverFault& fault, const FaultRun& run) {
    EXPECT_EQ(during.sprite != nullptr, fault.sprite);
    if (!fault.timer) {
        EXPECT_EQ(during.posX, 12);
        EXPECT_EQ(during.posY, 13);
        return;
    }
    // The place advances whether or not anything can be drawn there.
    EXPECT_EQ(during.posX, 12 + 14 * 5);
    EXPECT_EQ(during.posY, 13 + 15 * 5);
    EXPECT_EQ(faults::Counted().windowBlits, fault.sprite ? run.ticks : 0u);
}

}  // namespace

const SaverFaultCases& FaultCases() {
    // Five ticks from the default start (12, 13) at (14, 15) a tick: no edge is reached.
    static const SaverFaultCases cases{
        320,
        240,
        5,
        {
            {"NoTimer", [] { faults::FailTimers(); }, false, true, true},
            {"NoSprite", [] { faults::HideBitmap("KOPARUDIB"); }, true, false, true},
            {"NoCompatibleBitmaps", [] { faults::FailBitmapsAbove(0); }, true, true, true},
            {"NoTimerNoSprite", [] { faults::FailTimers(); faults::HideBitmap("KOPARUDIB"); }, false, false, true},
        },
        [] {
            bouncerState = BouncerState{};
            saverSettings = SaverSettings{};
            during = BouncerState{};
        },
        [] { during = bouncerState; },
        Expect,
    };
    return cases;
}
