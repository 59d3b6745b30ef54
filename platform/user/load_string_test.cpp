// LoadString over string blocks that are cut short: a string is found only when all of it is
// inside its block.
#include <gtest/gtest.h>

#include "platform/kernel/resources_internal.h"
#include "platform/kernel/resources_test_image.h"
#include "platform/platform.h"
#include "platform/win32.h"

namespace {

using namespace resources_test;

TEST(LoadStringBlocks, StringsOutsideACutBlockAreMissing) {
    // Block 1 (ids 0-15): string 0 "ab", string 1 claims 5 units but the block ends after 2.
    Bytes block;
    Put16(block, 2);
    Put16(block, u'a');
    Put16(block, u'b');
    Put16(block, 5);
    Put16(block, u'c');
    Put16(block, u'd');
    Bytes image = Image({Record(platform::res::kString, u"", 1, 0x411, block)});
    PlatformRegisterResources(image.data(), image.size());
    HINSTANCE module = platform::res::MainModule();
    WCHAR wide[8];
    char ansi[8];
    EXPECT_EQ(LoadStringW(module, 0, wide, 8), 2);
    EXPECT_EQ(LoadStringA(module, 0, ansi, 8), 2);
    EXPECT_STREQ(ansi, "ab");
    for (UINT id : {1u, 2u, 15u, 16u}) {
        EXPECT_EQ(LoadStringW(module, id, wide, 8), 0) << id;
        EXPECT_EQ(LoadStringA(module, id, ansi, 8), 0) << id;
    }
}

}  // namespace
