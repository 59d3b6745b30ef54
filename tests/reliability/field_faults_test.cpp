// KOPARU3 run whole while the system refuses what it asks for: no timer, no sprite, a canvas that
// cannot be allocated, no bitmap at all. Each run keeps the behaviour its failure handling gives,
// ends on a key with exit code 0, and leaves no GDI object or device context behind.
// And a dialog whose OK meets a failing profile write says so, stays open, and leaves the file
// byte for byte as it was.
#include <gtest/gtest.h>

#include <functional>

#include "savers/field/field_settings.h"
#include "savers/field/field_state.h"
#include "platform/platform.h"
#include "tests/reliability/fault_run.h"
#include "tests/reliability/profile_write_fault.h"
#include "tests/reliability/refused_profile.h"
#include "tests/reliability/saver_faults.h"
#include "tests/support/saver_run.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr size_t kCanvasBytes = size_t{2 * kWidth} * (2 * kHeight) * 4;
constexpr size_t kScratchBytes = 256 * 256 * 4;

struct FieldFault {
    const char* name;
    std::function<void()> inject;
    bool timer;           // the frame timer starts
    bool sprite;          // the sprite loads
    bool canvas;          // the canvas can be created
    bool scratch;         // the scratch bitmap can be created
};

void PrintTo(const FieldFault& fault, std::ostream* out) { *out << fault.name; }

class FieldFaults : public testing::TestWithParam<FieldFault> {};

TEST_P(FieldFaults, TheSaverKeepsItsFailureBehaviour) {
    const FieldFault& fault = GetParam();
    fieldState = FieldState{};
    saverSettings = SaverSettings{};
    faults::Reset();
    fault.inject();
    FieldState during{};
    FaultRun run = RunSaveMode(kWidth, kHeight, 12, 5000, [&] { during = fieldState; });
    const bool pendingAfterFirstTick = during.canvasPending != 0;

    EXPECT_EQ(run.exitCode, 0);
    // Only a run that has everything shows sprites.
    EXPECT_EQ(run.screenAlwaysBlack, !(fault.timer && fault.sprite && fault.canvas));
    EXPECT_EQ(run.liveGdiObjects, 0u);
    EXPECT_EQ(run.liveDeviceContexts, 0u);
    EXPECT_EQ(faults::Counted().nullDeletes, 0u) << "a release of a bitmap that was never obtained";
    EXPECT_EQ(faults::Counted().killTimers, fault.timer ? 1u : 0u);
    if (fault.timer) {
        EXPECT_GE(run.ticks, 12u);
        EXPECT_FALSE(pendingAfterFirstTick) << "the first frame builds the field, whatever failed";
        EXPECT_EQ(faults::Counted().windowBlits, run.ticks) << "every frame copies the viewport";
    } else {
        EXPECT_EQ(run.ticks, 0u);
        EXPECT_TRUE(pendingAfterFirstTick) << "no frame ever came";
        EXPECT_EQ(faults::Counted().windowBlits, 0u);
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

const FieldFault kFaults[] = {
    {"NoFault", [] {}, true, true, true, true},
    {"NoTimer", [] { faults::FailTimers(); }, false, true, true, true},
    {"NoSprite", [] { faults::HideBitmap("KOPARUDIB"); }, true, false, true, true},
    {"CanvasTooLarge", [] { faults::FailBitmapsAbove(kCanvasBytes - 1); }, true, true, false, true},
    {"NoBitmapAtAll", [] { faults::FailBitmapsAbove(0); }, true, true, false, false},
    {"NoSpriteNoCanvas", [] { faults::HideBitmap("KOPARUDIB"); faults::FailBitmapsAbove(kScratchBytes); }, true, false,
     false, true},
    {"NothingButTheWindow",
     [] {
         faults::FailTimers();
         faults::HideBitmap("KOPARUDIB");
         faults::HideBitmap("KOPARUMSK");
         faults::FailBitmapsAbove(0);
     },
     false, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Field, FieldFaults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FieldFault>& info) { return std::string(info.param.name); });

class ProfileFaults : public testing::TestWithParam<ProfileWriteFault> {};

TEST_P(ProfileFaults, ASaveThatCannotWriteLeavesTheFileAsItWas) {
    fieldState = FieldState{};
    saverSettings = SaverSettings{};
    ExpectFailedSaveKeepsTheProfile("ScreenSaver.KOPARU3", GetParam().fault);
}

TEST(ProfileFaults, ASaveThatCanWriteChangesOnlyItsOwnSection) {
    fieldState = FieldState{};
    saverSettings = SaverSettings{};
    ExpectSaveChangesOnlyItsSection("ScreenSaver.KOPARU3");
}

INSTANTIATE_TEST_SUITE_P(Field, ProfileFaults, testing::ValuesIn(kProfileWriteFaults),
                         [](const testing::TestParamInfo<ProfileWriteFault>& info) { return std::string(info.param.name); });

class RefusedProfileRuns : public testing::TestWithParam<RefusedProfile> {};

TEST_P(RefusedProfileRuns, OkSaysTheRefusalAndKeepsTheDialogOpen) {
    fieldState = FieldState{};
    saverSettings = SaverSettings{};
    ExpectRefusedSaveIsSaid("ScreenSaver.KOPARU3", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Field, RefusedProfileRuns, testing::ValuesIn(RefusedProfiles()),
                         [](const testing::TestParamInfo<RefusedProfile>& info) { return std::string(info.param.name); });

}  // namespace
