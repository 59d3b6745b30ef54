// KOPARU2 run whole while the system refuses what it asks for. Without a timer nothing is drawn;
// without the sprite every tick neither clears nor stretches but still advances the square and
// copies the canvas to the window; without a canvas the frames copy from nothing and the window
// stays black. Every run ends on a key with exit code 0 and leaves no GDI object or device
// context behind.
// And a dialog whose OK meets a failing profile write says so, stays open, and leaves the file
// byte for byte as it was.
#include <gtest/gtest.h>

#include <functional>

#include "savers/zoom/zoom_settings.h"
#include "savers/zoom/zoom_state.h"
#include "platform/platform.h"
#include "tests/reliability/fault_run.h"
#include "tests/reliability/profile_write_fault.h"
#include "tests/reliability/refused_profile.h"
#include "tests/reliability/saver_faults.h"
#include "tests/support/saver_run.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

struct ZoomFault {
    const char* name;
    std::function<void()> inject;
    bool timer;
    bool sprite;
    bool canvas;
};

void PrintTo(const ZoomFault& fault, std::ostream* out) { *out << fault.name; }

class ZoomFaults : public testing::TestWithParam<ZoomFault> {};

TEST_P(ZoomFaults, TheSaverKeepsItsFailureBehaviour) {
    const ZoomFault& fault = GetParam();
    zoomState = ZoomState{};
    saverSettings = SaverSettings{};
    faults::Reset();
    fault.inject();
    ZoomState during{};
    // Twenty ticks: the square grows to a half side of 21, far from the screen's edges.
    FaultRun run = RunSaveMode(kWidth, kHeight, 20, 5000, [&] { during = zoomState; });

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.liveGdiObjects, 0u);
    EXPECT_EQ(run.liveDeviceContexts, 0u);
    EXPECT_EQ(faults::Counted().nullDeletes, 0u);
    EXPECT_EQ(faults::Counted().killTimers, fault.timer ? 1u : 0u);
    EXPECT_EQ(during.sprite != nullptr, fault.sprite);
    EXPECT_EQ(during.canvas != nullptr, fault.canvas);
    EXPECT_EQ(run.screenAlwaysBlack, !(fault.timer && fault.sprite && fault.canvas));
    if (!fault.timer) {
        EXPECT_EQ(run.ticks, 0u);
        EXPECT_EQ(faults::Counted().windowBlits, 0u);
        return;
    }
    ASSERT_GE(run.ticks, 20u);
    // The cycle advances and every tick copies the canvas, drawn on or not.
    EXPECT_EQ(during.halfSize, static_cast<int32_t>(run.ticks) + 1);
    EXPECT_EQ(faults::Counted().windowBlits, run.ticks);
    if (!fault.sprite) {
        EXPECT_EQ(faults::Counted().patBlts, 0u) << "no clear without the sprite";
        EXPECT_EQ(faults::Counted().stretchBlts, 0u) << "no stretch without the sprite";
    }
}

const ZoomFault kFaults[] = {
    {"NoFault", [] {}, true, true, true},
    {"NoTimer", [] { faults::FailTimers(); }, false, true, true},
    {"NoSprite", [] { faults::HideBitmap("KOPARUDIB"); }, true, false, true},
    {"NoCanvas", [] { faults::FailBitmapsAbove(0); }, true, true, false},
    {"CanvasTooLarge", [] { faults::FailBitmapsAbove(size_t{kWidth} * kHeight * 4 - 1); }, true, true, false},
    {"NoSpriteNoCanvas", [] { faults::HideBitmap("KOPARUDIB"); faults::FailBitmapsAbove(0); }, true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Zoom, ZoomFaults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<ZoomFault>& info) { return std::string(info.param.name); });

class ProfileFaults : public testing::TestWithParam<ProfileWriteFault> {};

TEST_P(ProfileFaults, ASaveThatCannotWriteLeavesTheFileAsItWas) {
    zoomState = ZoomState{};
    saverSettings = SaverSettings{};
    ExpectFailedSaveKeepsTheProfile("ScreenSaver.KOPARU2", GetParam().fault);
}

TEST(ProfileFaults, ASaveThatCanWriteChangesOnlyItsOwnSection) {
    zoomState = ZoomState{};
    saverSettings = SaverSettings{};
    ExpectSaveChangesOnlyItsSection("ScreenSaver.KOPARU2");
}

INSTANTIATE_TEST_SUITE_P(Zoom, ProfileFaults, testing::ValuesIn(kProfileWriteFaults),
                         [](const testing::TestParamInfo<ProfileWriteFault>& info) { return std::string(info.param.name); });

class RefusedProfileRuns : public testing::TestWithParam<RefusedProfile> {};

TEST_P(RefusedProfileRuns, OkSaysTheRefusalAndKeepsTheDialogOpen) {
    zoomState = ZoomState{};
    saverSettings = SaverSettings{};
    ExpectRefusedSaveIsSaid("ScreenSaver.KOPARU2", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Zoom, RefusedProfileRuns, testing::ValuesIn(RefusedProfiles()),
                         [](const testing::TestParamInfo<RefusedProfile>& info) { return std::string(info.param.name); });

}  // namespace
