// The linked saver run whole while the system refuses what it asks for: no timer, no sprite, no
// bitmap it makes (each saver's cases say which). Every run keeps the behaviour its failure
// handling gives, ends on a key with exit code 0, and leaves no GDI object or device context
// behind. And a dialog whose OK meets a failing profile write says so, stays open, and leaves the
// file byte for byte as it was.
#include <gtest/gtest.h>

#include <string>

#include "savers/common/saver_description.h"
#include "tests/reliability/fault_run.h"
#include "tests/reliability/profile_write_fault.h"
#include "tests/reliability/refused_profile.h"
#include "tests/reliability/saver_fault_cases.h"
#include "tests/reliability/saver_faults.h"

namespace {

std::string Section() { return std::string("ScreenSaver.") + saverDescription.program; }

class SaverFaults : public testing::TestWithParam<SaverFault> {};

TEST_P(SaverFaults, TheSaverKeepsItsFailureBehaviour) {
    const SaverFault& fault = GetParam();
    const SaverFaultCases& cases = FaultCases();
    cases.reset();
    faults::Reset();
    fault.inject();
    const FaultRun run = RunSaveMode(cases.width, cases.height, cases.ticks, 5000, cases.keep);

    EXPECT_EQ(run.exitCode, 0);
    // Only a run that has everything shows sprites.
    EXPECT_EQ(run.screenAlwaysBlack, !(fault.timer && fault.sprite && fault.canvas));
    EXPECT_EQ(run.liveGdiObjects, 0u);
    EXPECT_EQ(run.liveDeviceContexts, 0u);
    EXPECT_EQ(faults::Counted().nullDeletes, 0u) << "a release of a bitmap that was never obtained";
    EXPECT_EQ(faults::Counted().killTimers, fault.timer ? 1u : 0u);
    if (fault.timer) {
        ASSERT_GE(run.ticks, cases.ticks);
    } else {
        EXPECT_EQ(run.ticks, 0u);
        EXPECT_EQ(faults::Counted().windowBlits, 0u);
    }
    cases.expect(fault, run);
}

INSTANTIATE_TEST_SUITE_P(, SaverFaults, testing::ValuesIn(FaultCases().faults),
                         [](const testing::TestParamInfo<SaverFault>& info) { return std::string(info.param.name); });

class ProfileFaults : public testing::TestWithParam<ProfileWriteFault> {};

TEST_P(ProfileFaults, ASaveThatCannotWriteLeavesTheFileAsItWas) {
    FaultCases().reset();
    ExpectFailedSaveKeepsTheProfile(Section(), GetParam().fault);
}

TEST(ProfileWrites, ASaveThatCanWriteChangesOnlyItsOwnSection) {
    FaultCases().reset();
    ExpectSaveChangesOnlyItsSection(Section());
}

INSTANTIATE_TEST_SUITE_P(, ProfileFaults, testing::ValuesIn(kProfileWriteFaults),
                         [](const testing::TestParamInfo<ProfileWriteFault>& info) { return std::string(info.param.name); });

class RefusedProfileRuns : public testing::TestWithParam<RefusedProfile> {};

TEST_P(RefusedProfileRuns, OkSaysTheRefusalAndKeepsTheDialogOpen) {
    FaultCases().reset();
    ExpectRefusedSaveIsSaid(Section(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(, RefusedProfileRuns, testing::ValuesIn(RefusedProfiles()),
                         [](const testing::TestParamInfo<RefusedProfile>& info) { return std::string(info.param.name); });

}  // namespace
