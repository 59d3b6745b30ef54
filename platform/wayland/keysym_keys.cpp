/*
 * Turns a keysym into a virtual-key code in three steps: runs of consecutive keysyms are converted
 * by their offset, other known ones are looked up in a table, and what is left goes by the key's
 * place on the keyboard. The keysym comes first, so a layout that moves its letters gets the code
 * of the letter typed, not of the place. Only a keysym that the first two steps do not know
 * reaches ByPosition(), and 0 comes out when that fails too.
 */
#include "platform/wayland/keysym_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <utility>

#include "platform/display/virtual_keys.h"

namespace platform::wayland {

namespace {

using namespace display;

// A virtual key names a key and not a character, so the plain and the shifted symbol of a US key
// share one code, as minus and underscore do. Left and right Shift, Control and Alt are merged
// too, while the two Super keys stay apart. Keypad keysyms such as KP_End, sent while Num Lock is
// off, get the code of the navigation key they act as.
constexpr std::pair<uint32_t, UINT> kNamedKeys[] = {
    {XKB_KEY_BackSpace, VK_BACK},     {XKB_KEY_Tab, VK_TAB},
    {XKB_KEY_ISO_Left_Tab, VK_TAB},   {XKB_KEY_Return, VK_RETURN},
    {XKB_KEY_Escape, VK_ESCAPE},      {XKB_KEY_space, VK_SPACE},
    {XKB_KEY_Delete, VK_DELETE},      {XKB_KEY_Insert, VK_INSERT},
    {XKB_KEY_Home, VK_HOME},          {XKB_KEY_End, VK_END},
    {XKB_KEY_Prior, VK_PRIOR},        {XKB_KEY_Next, VK_NEXT},
    {XKB_KEY_Left, VK_LEFT},          {XKB_KEY_Right, VK_RIGHT},
    {XKB_KEY_Up, VK_UP},              {XKB_KEY_Down, VK_DOWN},
    {XKB_KEY_Shift_L, VK_SHIFT},      {XKB_KEY_Shift_R, VK_SHIFT},
    {XKB_KEY_Control_L, VK_CONTROL},  {XKB_KEY_Control_R, VK_CONTROL},
    {XKB_KEY_Alt_L, VK_MENU},         {XKB_KEY_Alt_R, VK_MENU},
    {XKB_KEY_ISO_Level3_Shift, VK_MENU}, {XKB_KEY_Meta_L, VK_MENU},
    {XKB_KEY_Super_L, kVkLeftWin},    {XKB_KEY_Super_R, kVkRightWin},
    {XKB_KEY_Menu, kVkApps},          {XKB_KEY_Pause, kVkPause},
    {XKB_KEY_Caps_Lock, kVkCapital},  {XKB_KEY_Print, kVkSnapshot},
    {XKB_KEY_Num_Lock, kVkNumLock},   {XKB_KEY_Scroll_Lock, kVkScroll},
    {XKB_KEY_Clear, kVkClear},        {XKB_KEY_minus, VK_OEM_MINUS},
    {XKB_KEY_underscore, VK_OEM_MINUS}, {XKB_KEY_equal, VK_OEM_PLUS},
    {XKB_KEY_plus, VK_OEM_PLUS},      {XKB_KEY_comma, VK_OEM_COMMA},
    {XKB_KEY_less, VK_OEM_COMMA},     {XKB_KEY_period, VK_OEM_PERIOD},
    {XKB_KEY_greater, VK_OEM_PERIOD}, {XKB_KEY_semicolon, kVkOem1},
    {XKB_KEY_colon, kVkOem1},         {XKB_KEY_slash, kVkOem2},
    {XKB_KEY_question, kVkOem2},      {XKB_KEY_grave, kVkOem3},
    {XKB_KEY_asciitilde, kVkOem3},    {XKB_KEY_bracketleft, kVkOem4},
    {XKB_KEY_braceleft, kVkOem4},     {XKB_KEY_backslash, kVkOem5},
    {XKB_KEY_bar, kVkOem5},           {XKB_KEY_bracketright, kVkOem6},
    {XKB_KEY_braceright, kVkOem6},    {XKB_KEY_apostrophe, kVkOem7},
    {XKB_KEY_quotedbl, kVkOem7},      {XKB_KEY_KP_Multiply, VK_MULTIPLY},
    {XKB_KEY_KP_Add, VK_ADD},         {XKB_KEY_KP_Subtract, VK_SUBTRACT},
    {XKB_KEY_KP_Divide, VK_DIVIDE},   {XKB_KEY_KP_Enter, VK_RETURN},
    {XKB_KEY_KP_Equal, VK_OEM_PLUS},  {XKB_KEY_KP_Decimal, VK_DECIMAL},
    {XKB_KEY_KP_Insert, VK_INSERT},   {XKB_KEY_KP_End, VK_END},
    {XKB_KEY_KP_Down, VK_DOWN},       {XKB_KEY_KP_Next, VK_NEXT},
    {XKB_KEY_KP_Left, VK_LEFT},       {XKB_KEY_KP_Begin, kVkClear},
    {XKB_KEY_KP_Right, VK_RIGHT},     {XKB_KEY_KP_Home, VK_HOME},
    {XKB_KEY_KP_Up, VK_UP},           {XKB_KEY_KP_Prior, VK_PRIOR},
    {XKB_KEY_KP_Delete, VK_DELETE},
};

// The kernel's codes of the letter keys, row by row as a US keyboard has them.
constexpr uint32_t kTopRow = 16;     // Q W E R T Y U I O P
// Each row's codes are consecutive, so a letter's place in its string is its code less the row's
// first: S is 31 - 30 = 1.
constexpr uint32_t kMiddleRow = 30;  // A S D F G H J K L
constexpr uint32_t kBottomRow = 44;  // Z X C V B N M
constexpr char kTopLetters[] = "QWERTYUIOP";
constexpr char kMiddleLetters[] = "ASDFGHJKL";
constexpr char kBottomLetters[] = "ZXCVBNM";
constexpr uint32_t kKey1 = 2;  // 1 to 9, then 0
constexpr uint32_t kKey0 = 11;
constexpr uint32_t kKey102nd = 86;

// The letter of `code` in the row that starts at `first`, or 0 outside it. The lower bound is
// tested before the subtraction, which is unsigned and would wrap for a smaller code.
UINT LetterAt(uint32_t code, uint32_t first, const char* letters, uint32_t count) {
    return code >= first && code < first + count ? static_cast<UINT>(letters[code - first]) : 0;
}

UINT ByPosition(uint32_t code) {
    // sizeof counts the string's closing NUL, hence the - 1. The rows do not touch: code 40 is
    // past the middle row, which ends at 38, and before the bottom one at 44, so it gives 0.
    if (UINT vk = LetterAt(code, kTopRow, kTopLetters, sizeof kTopLetters - 1)) return vk;
    if (UINT vk = LetterAt(code, kMiddleRow, kMiddleLetters, sizeof kMiddleLetters - 1)) return vk;
    if (UINT vk = LetterAt(code, kBottomRow, kBottomLetters, sizeof kBottomLetters - 1)) return vk;
    // Code 3 gives '1' + 1 = '2'. The 0 key needs its own line, as it follows 9 on the keyboard
    // but comes before 1 in the character set.
    if (code >= kKey1 && code < kKey0) return static_cast<UINT>('1' + (code - kKey1));
    if (code == kKey0) return '0';
    // The extra key of ISO keyboards beside the left Shift, which US keyboards lack.
    if (code == kKey102nd) return kVkOem102;
    return 0;
}

}  // namespace

UINT VirtualKeyFromKeysym(uint32_t keysym, uint32_t evdevCode) {
    // Win32 uses the capital's ASCII code for a letter key, so both cases end in the same code and
    // Shift or Caps Lock makes no difference.
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return static_cast<UINT>('A' + (keysym - XKB_KEY_a));
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return static_cast<UINT>('A' + (keysym - XKB_KEY_A));
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return static_cast<UINT>('0' + (keysym - XKB_KEY_0));
    // Keypad digits have codes of their own, apart from the digit row: KP_3 gives VK_NUMPAD0 + 3,
    // not '3'.
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9) return VK_NUMPAD0 + static_cast<UINT>(keysym - XKB_KEY_KP_0);
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24) return VK_F1 + static_cast<UINT>(keysym - XKB_KEY_F1);
    // The table is not sorted by keysym, so it is searched from end to end.
    for (const auto& [named, vk] : kNamedKeys) {
        if (named == keysym) return vk;
    }
    // A key of another layout (a shifted digit's symbol, a letter with an accent, a Cyrillic
    // letter): where it sits on a US keyboard, as the platform's scan-code table has it.
    return ByPosition(evdevCode);
}

}  // namespace platform::wayland
