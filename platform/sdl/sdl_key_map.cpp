/*
 * Finds the virtual-key code of an SDL key by trying one source after another, the first match
 * winning: the keypad by position, then the keycode runs for letters, digits and function keys by
 * arithmetic, then the table of named keys, and last the key's position on a US keyboard. Keycodes
 * go before that last step, so a layout that moves a letter keeps the letter its user sees. Both
 * tables are constant, and a result depends on the three arguments alone.
 */
#include "platform/sdl/sdl_key_map.h"

#include <array>
#include <utility>

#include "platform/display/virtual_keys.h"

namespace platform::sdl {

namespace {

using namespace display;

// The size must equal the number of rows. A spare slot would be filled with zeros, and its keycode
// 0, SDLK_UNKNOWN, would then match and return 0 before the fallback by position is reached.
constexpr std::array<std::pair<SDL_Keycode, UINT>, 49> kNamedKeys{{
    {SDLK_BACKSPACE, VK_BACK},       {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},        {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},          {SDLK_DELETE, VK_DELETE},
    {SDLK_INSERT, VK_INSERT},        {SDLK_HOME, VK_HOME},
    {SDLK_END, VK_END},              {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},        {SDLK_LEFT, VK_LEFT},
    {SDLK_RIGHT, VK_RIGHT},          {SDLK_UP, VK_UP},
    {SDLK_DOWN, VK_DOWN},            {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},         {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},        {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},            {SDLK_LGUI, kVkLeftWin},
    {SDLK_RGUI, kVkRightWin},        {SDLK_APPLICATION, kVkApps},
    {SDLK_PAUSE, kVkPause},          {SDLK_CAPSLOCK, kVkCapital},
    {SDLK_PRINTSCREEN, kVkSnapshot}, {SDLK_NUMLOCKCLEAR, kVkNumLock},
    {SDLK_SCROLLLOCK, kVkScroll},    {SDLK_CLEAR, kVkClear},
    {SDLK_MINUS, VK_OEM_MINUS},      {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_PLUS, VK_OEM_PLUS},        {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_PERIOD, VK_OEM_PERIOD},    {SDLK_SEMICOLON, kVkOem1},
    {SDLK_COLON, kVkOem1},           {SDLK_SLASH, kVkOem2},
    {SDLK_BACKQUOTE, kVkOem3},       {SDLK_LEFTBRACKET, kVkOem4},
    {SDLK_BACKSLASH, kVkOem5},       {SDLK_RIGHTBRACKET, kVkOem6},
    {SDLK_QUOTE, kVkOem7},           {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},          {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_DIVIDE, VK_DIVIDE},     {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_KP_EQUALS, VK_OEM_PLUS},
}};

// The keypad's digits and point, and what each is with Num Lock off.
struct KeypadKey {
    SDL_Scancode scancode;
    UINT withNumLock;
    UINT withoutNumLock;
};
constexpr std::array<KeypadKey, 11> kKeypad{{
    {SDL_SCANCODE_KP_0, VK_NUMPAD0 + 0, VK_INSERT},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, kVkClear},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
}};

}  // namespace

UINT VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, bool numLock) {
    // The keypad is told apart by position: with Num Lock off X reports its keys as navigation
    // keysyms, which SDL may give either keycode for.
    for (const KeypadKey& k : kKeypad) {
        // With the scancode of keypad 7 this gives VK_NUMPAD0 + 7 or VK_HOME, whatever the keycode
        // says.
        if (k.scancode == scancode) return numLock ? k.withNumLock : k.withoutNumLock;
    }
    // SDL's letter keycodes are the lower-case characters, virtual-key codes the capitals: SDLK_c
    // is 2 past SDLK_a, giving 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<UINT>(key - SDLK_F1);
    // SDL's codes for F13 onwards do not follow on from F12, though Win32's do, so they need a run
    // of their own: SDLK_F15 gives VK_F1 + 12 + 2, which is VK_F15.
    if (key >= SDLK_F13 && key <= SDLK_F24) return VK_F1 + 12 + static_cast<UINT>(key - SDLK_F13);
    for (const auto& [sdlKey, vk] : kNamedKeys) {
        if (sdlKey == key) return vk;
    }
    // A key of another layout that SDL reports by its character: fall back to its position on
    // a US keyboard, as the platform's scan-code table does.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<UINT>('A' + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<UINT>('1' + (scancode - SDL_SCANCODE_1));
    // SDL's scancodes put 0 after 9, so it cannot join the run above.
    if (scancode == SDL_SCANCODE_0) return '0';
    if (scancode == SDL_SCANCODE_NONUSBACKSLASH) return kVkOem102;
    return 0;
}

}  // namespace platform::sdl
