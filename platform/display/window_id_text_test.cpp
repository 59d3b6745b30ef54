// Window ids as xscreensaver writes them, and texts that name no window.
#include <gtest/gtest.h>

#include "platform/display/window_id_text.h"

namespace {

// `id` is compared only when `valid` is true; refused texts just carry 0 there.
struct IdCase {
    const char* text;
    bool valid;
    uint32_t id;
};

// The upper limit is tried from both sides in both bases: 4294967295 passes, 4294967296 does not.
// The sixteen digits of 0x0000000000600008 pass because the bound is on the value, not on the
// length.
const IdCase kCases[] = {
    {"0x600008", true, 0x600008},
    {"0X1a2B", true, 0x1A2B},
    {"6291464", true, 6291464},
    {"0123", true, 123},  // leading zeros are decimal, not octal
    {"4294967295", true, 0xFFFFFFFF},
    {"0xFFFFFFFF", true, 0xFFFFFFFF},
    {"4294967296", false, 0},
    {"0x100000000", false, 0},
    {"0x0000000000600008", true, 0x600008},
    {"0", false, 0},
    {"0x0", false, 0},
    {"", false, 0},
    {"0x", false, 0},
    {"x10", false, 0},
    {"-5", false, 0},
    {"+5", false, 0},
    {" 5", false, 0},
    {"5 ", false, 0},
    {"0x60g", false, 0},
    {"12ab", false, 0},
    {"0x60 0008", false, 0},
};

TEST(WindowIdText, DecimalOrHexadecimalAndNothingElse) {
    for (const IdCase& c : kCases) {
        uint32_t id = 0;
        EXPECT_EQ(platform::display::ParseWindowId(c.text, id), c.valid) << '"' << c.text << '"';
        if (c.valid) {
            EXPECT_EQ(id, c.id) << '"' << c.text << '"';
        }
    }
    // Starts at 7 rather than 0, so that a parser clearing the id on failure would be caught.
    uint32_t untouched = 7;
    EXPECT_FALSE(platform::display::ParseWindowId(nullptr, untouched));
    EXPECT_EQ(untouched, 7u);
}

}  // namespace
