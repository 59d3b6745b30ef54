// Host keys to virtual-key codes.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_key_map.h"

namespace {

// Checks how SDL keys become Win32 virtual-key codes, driven by a table: a row holds the three
// arguments of VirtualKeyFromSdl and the code it must return, and one test loops over the rows. A
// new case needs only a new row, and the order of the rows carries no meaning.
struct KeyCase {
    // Added to a failure's message, since the codes alone may not tell which row failed: left and
    // right Shift both expect VK_SHIFT.
    const char* name;
    // The key as the host's layout names it. SDL gives a printable key its unshifted character's
    // value, so SDLK_a is 0x61 while the expected 'A' is 0x41.
    SDL_Keycode key;
    // The key's physical position, whatever the layout. The two a-umlaut rows pass the same key,
    // 0xE4, and differ only here: one expects 'Q', the other 0.
    SDL_Scancode scancode;
    // Decides the keypad digits and point: keypad 7 expects VK_NUMPAD0 + 7, which is 0x67, when
    // true and VK_HOME when false.
    bool numLock;
    UINT expected;
};

// Rows are filled by position, so they must follow the field order of KeyCase. Function keys run
// on from VK_F1, 0x70, which puts F13 at 0x70 + 12 = 0x7C. Shift, Ctrl and Alt expect the code
// without a side, as a key message carries it in wParam.
const KeyCase kCases[] = {
    {"letter a", SDLK_a, SDL_SCANCODE_A, false, 'A'},
    {"letter z", SDLK_z, SDL_SCANCODE_Z, false, 'Z'},
    {"digit 0", SDLK_0, SDL_SCANCODE_0, false, '0'},
    {"digit 9", SDLK_9, SDL_SCANCODE_9, false, '9'},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, false, VK_F1},
    {"F4", SDLK_F4, SDL_SCANCODE_F4, false, VK_F4},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, false, VK_F12},
    {"F13", SDLK_F13, SDL_SCANCODE_F13, false, 0x7C},
    {"left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, false, VK_SHIFT},
    {"right Shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, false, VK_SHIFT},
    {"left Ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, false, VK_CONTROL},
    {"right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, false, VK_CONTROL},
    {"left Alt", SDLK_LALT, SDL_SCANCODE_LALT, false, VK_MENU},
    {"right Alt", SDLK_RALT, SDL_SCANCODE_RALT, false, VK_MENU},
    {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false, VK_ESCAPE},
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, false, VK_RETURN},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, false, VK_RETURN},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, false, VK_TAB},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, false, VK_BACK},
    {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, false, VK_DELETE},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, false, VK_HOME},
    {"End", SDLK_END, SDL_SCANCODE_END, false, VK_END},
    {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, false, VK_LEFT},
    {"up", SDLK_UP, SDL_SCANCODE_UP, false, VK_UP},
    {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, false, VK_RIGHT},
    {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, false, VK_DOWN},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, false, VK_SPACE},
    {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, false, VK_OEM_MINUS},
    {"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, false, VK_OEM_PLUS},
    {"comma", SDLK_COMMA, SDL_SCANCODE_COMMA, false, VK_OEM_COMMA},
    {"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, false, VK_OEM_PERIOD},
    {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, false, 0xBA},
    {"slash", SDLK_SLASH, SDL_SCANCODE_SLASH, false, 0xBF},
    {"backquote", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, false, 0xC0},
    {"left bracket", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, false, 0xDB},
    {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, false, 0xDC},
    {"right bracket", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, false, 0xDD},
    {"quote", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, false, 0xDE},
    {"keypad 0 with Num Lock", SDLK_KP_0, SDL_SCANCODE_KP_0, true, VK_NUMPAD0},
    {"keypad 7 with Num Lock", SDLK_KP_7, SDL_SCANCODE_KP_7, true, VK_NUMPAD0 + 7},
    {"keypad 7 without Num Lock", SDLK_KP_7, SDL_SCANCODE_KP_7, false, VK_HOME},
    {"keypad 2 without Num Lock", SDLK_KP_2, SDL_SCANCODE_KP_2, false, VK_DOWN},
    {"keypad 5 without Num Lock", SDLK_KP_5, SDL_SCANCODE_KP_5, false, 0x0C},
    {"keypad point with Num Lock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, true, VK_DECIMAL},
    {"keypad point without Num Lock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, false, VK_DELETE},
    {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, true, VK_ADD},
    {"keypad minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, true, VK_SUBTRACT},
    {"keypad times", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, true, VK_MULTIPLY},
    {"keypad divide", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, true, VK_DIVIDE},
    // A key another layout names by a letter Win32 has no code for: its US position decides.
    {"a-umlaut on the Q key", 0xE4, SDL_SCANCODE_Q, false, 'Q'},
    {"a-umlaut on the apostrophe key", 0xE4, SDL_SCANCODE_APOSTROPHE, false, 0},
    {"unknown key", SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, false, 0},
};

TEST(SdlKeyMap, EveryKeyGetsThePlatformsCode) {
    for (const KeyCase& c : kCases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong row.
        EXPECT_EQ(platform::sdl::VirtualKeyFromSdl(c.key, c.scancode, c.numLock), c.expected) << c.name;
    }
}

}  // namespace
