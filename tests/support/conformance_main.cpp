// Main of the conformance tests: the same sources run against platform/ natively (on the headless
// back end) and against a real Win32 under Wine.
#include <gtest/gtest.h>

#ifndef _WIN32
#include "platform/headless/headless.h"
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#ifndef _WIN32
    headless::Start(headless::Options{});
#endif
    return RUN_ALL_TESTS();
}
