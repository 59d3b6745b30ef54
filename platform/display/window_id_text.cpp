/*
 * Reads a window id one digit at a time in the base that its prefix selects, and stores it only
 * once the whole text has passed.
 */
#include "platform/display/window_id_text.h"

namespace platform::display {

namespace {

// Gives -1 outside the base: 'a' is 10, so base 16 takes it and base 10 does not.
int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

}  // namespace

bool ParseWindowId(const char* text, uint32_t& id) {
    if (text == nullptr) return false;
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    if (*text == '\0') return false;
    uint64_t value = 0;
    for (; *text != '\0'; ++text) {
        const int digit = DigitValue(*text, base);
        if (digit < 0) return false;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Tested after each digit, so the 64-bit value cannot wrap, however long the text.
        if (value > UINT32_MAX) return false;
    }
    if (value == 0) return false;  // None: no window
    id = static_cast<uint32_t>(value);
    return true;
}

}  // namespace platform::display
