// KOPARUII run whole while the system refuses what it asks for. Without a timer nothing is ever
// drawn; without the sprite every tick still moves the sprite's place but draws and erases
// nothing; it makes no off-screen bitmap, so refused bitmaps change nothing. Every run ends on a
// key with exit code 0 and leaves no GDI object or device context behind.
// And a dialog whose OK meets a failing profile write says so, stays open, and leaves the file
// byte for byte as it was.
#include <gtest/gtest.h>

#include <functional>

#include "savers/bouncer/bouncer_settings.h"
#include "savers/bouncer/bouncer_state.h"
#include "platform/platform.h"
#include "tests/reliability/fault_run.h"
#include "tests/reliability/profile_write_fault.h"
#include "tests/reliability/refused_profile.h"
#include "tests/reliability/saver_faults.h"
#include "tests/support/saver_run.h"

namespace {

struct BouncerFault {
    const char* name;
    std::function<void()> inject;
    bool timer;
    bool sprite;
};

void PrintTo(const BouncerFault& fault, std::ostream* out) { *out << fault.name; }

class BouncerFaults : public testing::TestWithParam<BouncerFault> {};

TEST_P(BouncerFaults, TheSaverKeepsItsFailureBehaviour) {
    const BouncerFault& fault = GetParam();
    bouncerState = BouncerState{};
    saverSettings = SaverSettings{};
    faults::Reset();
    fault.inject();
    BouncerState during{};
    // Five ticks from the default start (12, 13) at (14, 15) a tick: no edge is reached.
    FaultRun run = RunSaveMode(320, 240, 5, 5000, [&] { during = bouncerState; });

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.liveGdiObjects, 0u);
    EXPECT_EQ(run.liveDeviceContexts, 0u);
    EXPECT_EQ(faults::Counted().nullDeletes, 0u);
    EXPECT_EQ(faults::Counted().killTimers, fault.timer ? 1u : 0u);
    EXPECT_EQ(during.sprite != nullptr, fault.sprite);
    EXPECT_EQ(run.screenAlwaysBlack, !(fault.timer && fault.sprite));
    if (!fault.timer) {
        EXPECT_EQ(run.ticks, 0u);
        EXPECT_EQ(during.posX, 12);
        EXPECT_EQ(during.posY, 13);
        return;
    }
    ASSERT_GE(run.ticks, 5u);
    // The place advances whether or not anything can be drawn there.
    EXPECT_EQ(during.posX, 12 + 14 * 5);
    EXPECT_EQ(during.posY, 13 + 15 * 5);
    EXPECT_EQ(faults::Counted().windowBlits, fault.sprite ? run.ticks : 0u);
}

const BouncerFault kFaults[] = {
    {"NoTimer", [] { faults::FailTimers(); }, false, true},
    {"NoSprite", [] { faults::HideBitmap("KOPARUDIB"); }, true, false},
    {"NoCompatibleBitmaps", [] { faults::FailBitmapsAbove(0); }, true, true},
    {"NoTimerNoSprite", [] { faults::FailTimers(); faults::HideBitmap("KOPARUDIB"); }, false, false},
};

INSTANTIATE_TEST_SUITE_P(Bouncer, BouncerFaults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<BouncerFault>& info) { return std::string(info.param.name); });

class ProfileFaults : public testing::TestWithParam<ProfileWriteFault> {};

TEST_P(ProfileFaults, ASaveThatCannotWriteLeavesTheFileAsItWas) {
    bouncerState = BouncerState{};
    saverSettings = SaverSettings{};
    ExpectFailedSaveKeepsTheProfile("ScreenSaver.KOPARUII", GetParam().fault);
}

TEST(ProfileFaults, ASaveThatCanWriteChangesOnlyItsOwnSection) {
    bouncerState = BouncerState{};
    saverSettings = SaverSettings{};
    ExpectSaveChangesOnlyItsSection("ScreenSaver.KOPARUII");
}

INSTANTIATE_TEST_SUITE_P(Bouncer, ProfileFaults, testing::ValuesIn(kProfileWriteFaults),
                         [](const testing::TestParamInfo<ProfileWriteFault>& info) { return std::string(info.param.name); });

class RefusedProfileRuns : public testing::TestWithParam<RefusedProfile> {};

TEST_P(RefusedProfileRuns, OkSaysTheRefusalAndKeepsTheDialogOpen) {
    bouncerState = BouncerState{};
    saverSettings = SaverSettings{};
    ExpectRefusedSaveIsSaid("ScreenSaver.KOPARUII", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Bouncer, RefusedProfileRuns, testing::ValuesIn(RefusedProfiles()),
                         [](const testing::TestParamInfo<RefusedProfile>& info) { return std::string(info.param.name); });

}  // namespace
