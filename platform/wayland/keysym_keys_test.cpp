// Keysyms, and the keys' positions, to virtual-key codes.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/wayland/keysym_keys.h"

namespace {

using platform::wayland::VirtualKeyFromKeysym;

// The rows take each way through the function: the offset runs, the table of names, the place on
// the keyboard, and nothing found.
TEST(VirtualKeyFromKeysym, NamesTheKeysTheProgramsUse) {
    struct Case {
        uint32_t keysym;
        // Decides the result only where the keysym is in neither a run nor the table; in the other
        // rows it is just the code such a key would send.
        uint32_t code;
        UINT expected;
    };
    // Exclam with code 2 is the first digit key, so '1'; adiaeresis with code 40 sits between two
    // letter rows and gives 0, while Cyrillic_em with 50 is 50 - 44 = 6 into ZXCVBNM, so 'M'.
    const Case cases[] = {
        {XKB_KEY_a, 30, 'A'},           {XKB_KEY_A, 30, 'A'},            {XKB_KEY_z, 44, 'Z'},
        {XKB_KEY_0, 11, '0'},           {XKB_KEY_7, 8, '7'},             {XKB_KEY_minus, 12, VK_OEM_MINUS},
        {XKB_KEY_KP_Subtract, 74, VK_SUBTRACT}, {XKB_KEY_KP_3, 81, VK_NUMPAD0 + 3},
        {XKB_KEY_KP_End, 79, VK_END},   {XKB_KEY_KP_Decimal, 83, VK_DECIMAL},
        {XKB_KEY_Return, 28, VK_RETURN}, {XKB_KEY_KP_Enter, 96, VK_RETURN},
        {XKB_KEY_Escape, 1, VK_ESCAPE}, {XKB_KEY_Tab, 15, VK_TAB},       {XKB_KEY_ISO_Left_Tab, 15, VK_TAB},
        {XKB_KEY_BackSpace, 14, VK_BACK}, {XKB_KEY_Delete, 111, VK_DELETE},
        {XKB_KEY_Left, 105, VK_LEFT},   {XKB_KEY_Home, 102, VK_HOME},    {XKB_KEY_space, 57, VK_SPACE},
        {XKB_KEY_F1, 59, VK_F1},        {XKB_KEY_F12, 88, VK_F1 + 11},
        {XKB_KEY_Shift_R, 54, VK_SHIFT}, {XKB_KEY_Control_L, 29, VK_CONTROL}, {XKB_KEY_Alt_L, 56, VK_MENU},
        // Symbols of other layouts fall back to the key's place on a US keyboard.
        {XKB_KEY_exclam, 2, '1'},       {XKB_KEY_adiaeresis, 40, 0},     {XKB_KEY_Cyrillic_ef, 30, 'A'},
        {XKB_KEY_eacute, 3, '2'},       {XKB_KEY_Cyrillic_ya, 16, 'Q'},  {XKB_KEY_Cyrillic_em, 50, 'M'},
        // Keys Win32 has no code for.
        {XKB_KEY_XF86AudioMute, 113, 0}, {XKB_KEY_NoSymbol, 0, 0},
    };
    for (const Case& c : cases) {
        // The keysym in hex names the failing row, in the form xkbcommon's header lists them.
        // EXPECT lets the rows after a failure run as well.
        EXPECT_EQ(VirtualKeyFromKeysym(c.keysym, c.code), c.expected) << std::hex << "keysym 0x" << c.keysym;
    }
}

}  // namespace
