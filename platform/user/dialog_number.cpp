#include "platform/user/dialog_number.h"

#include <cstdint>

namespace platform::user::dlg {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The largest magnitudes a reading holds: INT_MAX, -INT_MIN and UINT_MAX.
constexpr uint64_t kSignedPositiveLimit = 2147483647u;
constexpr uint64_t kSignedNegativeLimit = 2147483648u;
constexpr uint64_t kUnsignedLimit = 4294967295u;

}  // namespace

DialogNumber ParseDialogNumber(std::u16string_view text, bool isSigned) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    // Only a signed reading looks for a minus sign; to an unsigned one it is not a digit, so
    // there is no number at all. (Wine negates instead, as strtoul does.)
    if (i < text.size() && text[i] == u'-' && !isSigned) return {};
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    if (i == text.size() || !IsDigit(text[i])) return {};
    const uint64_t limit = !isSigned ? kUnsignedLimit : negative ? kSignedNegativeLimit : kSignedPositiveLimit;
    uint64_t magnitude = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - u'0');
        if (magnitude > limit) return {};
    }
    uint32_t value = static_cast<uint32_t>(magnitude);
    if (negative) value = 0u - value;
    return {value, true};
}

std::u16string FormatDialogNumber(UINT value, bool isSigned) {
    bool negative = isSigned && static_cast<int32_t>(value) < 0;
    uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) digits.insert(digits.begin(), u'-');
    return digits;
}

}  // namespace platform::user::dlg
