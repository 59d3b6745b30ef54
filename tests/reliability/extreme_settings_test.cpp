// The linked saver run whole with the most extreme settings the profile can hold and on screens
// of odd sizes: positions and velocities at the ends of the 32-bit range, the smallest and
// largest counts and periods, screens one pixel wide or high. Every run ticks, ends on a key with
// exit code 0 and leaves nothing behind; built with the sanitizers, any overflow or stray access
// along the way aborts it.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "savers/common/profile_keys.h"
#include "shell/shell.h"
#include "tests/support/saver_run.h"

namespace {

std::string SectionName() {
    char text[40] = {};
    LoadStringA(GetModuleHandleW(nullptr), 1007, text, sizeof text);
    return text;
}

struct Extreme {
    const char* name;
    int width, height;
    // Values as the dialog would have written them (unsigned decimal of the 32 bits), or text it
    // never writes.
    const char* speed;
    const char* count;
    const char* startX;
    const char* startY;
    const char* velocityX;
    const char* velocityY;
};

const Extreme kExtremes[] = {
    {"LargestPositiveEverything", 64, 48, "65535", "4294967295", "2147483647", "2147483647", "2147483647", "2147483647"},
    {"MostNegativeEverything", 64, 48, "0", "2147483648", "2147483648", "2147483648", "2147483648", "2147483648"},
    {"MixedEnds", 64, 48, "1", "0", "2147483647", "2147483648", "2147483648", "2147483647"},
    {"BeyondThirtyTwoBits", 64, 48, "99999999999", "-7", "-2147483649", "4294967296", "0x7fffffff", "-0"},
    {"OnePixelScreen", 1, 1, "0", "200", "0", "0", "12", "9"},
    {"OneColumnScreen", 1, 300, "0", "200", "5", "5", "4294967295", "1"},
    {"OneRowScreen", 300, 1, "0", "200", "5", "5", "1", "4294967295"},
    {"WideFlatScreen", 4001, 3, "0", "1", "2147483600", "0", "100", "2147483600"},
};

void PrintTo(const Extreme& e, std::ostream* out) { *out << e.name; }

class ExtremeSettings : public testing::TestWithParam<Extreme> {};

TEST_P(ExtremeSettings, TheSaverRunsAndEndsOnAKey) {
    const Extreme& e = GetParam();
    BeginSaverRun(u"SAVER /s", e.width, e.height);
    WriteProfileFile("[" + SectionName() + "]\r\n" + kSpeedKey + "=" + e.speed + "\r\n" + kSpriteCountKey + "=" +
                     e.count + "\r\n" + kStartXKey + "=" + e.startX + "\r\n" + kStartYKey + "=" + e.startY + "\r\n" +
                     kVelocityXKey + "=" + e.velocityX + "\r\n" + kVelocityYKey + "=" + e.velocityY + "\r\n");
    bool pressed = false;
    headless::OnIdle([&] {
        if (!pressed && headless::TimerMessages() >= 40) {
            pressed = true;
            headless::PressKey(VK_SPACE);
        }
    });
    // A period of 65535 ms needs 40 of them: well inside the run's time limit.
    EXPECT_EQ(RunShell(), 0);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(PlatformLiveGdiObjects(), 0u);
    EXPECT_EQ(PlatformLiveDeviceContexts(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Extremes, ExtremeSettings, testing::ValuesIn(kExtremes),
                         [](const testing::TestParamInfo<Extreme>& info) { return std::string(info.param.name); });

}  // namespace
