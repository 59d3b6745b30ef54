// GetDlgItemInt's reading of an edit control's text, on any text: what it reads is the decimal
// number at the start of the text, written back the way SetDlgItemInt writes it (an unsigned
// reading takes no minus sign), and it refuses only numbers beyond INT_MIN..INT_MAX or
// 0..UINT_MAX; and every value SetDlgItemInt writes reads back unchanged.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/user/dialog_number.h"

namespace dlg = platform::user::dlg;

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "dialog number property broken: %s\n", what);
        abort();
    }
}

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The number at the start of the text as SetDlgItemInt would write it: blanks, a '+' and leading
// zeros dropped, "-0" as "0"; empty when there are no digits.
std::u16string Canonical(std::u16string_view text, size_t& end, bool& negative) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    size_t digits = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    end = i;
    if (digits == i) return {};
    std::u16string number(text.substr(digits, i - digits));
    number.erase(0, std::min(number.find_first_not_of(u'0'), number.size() - 1));
    if (negative && number != u"0") number.insert(number.begin(), u'-');
    return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const bool isSigned = input.ConsumeBool();
    const uint32_t value = input.ConsumeIntegral<uint32_t>();
    // The rest is the text, UTF-16 little-endian from the front.
    const std::vector<uint8_t> rest = input.ConsumeRemainingBytes<uint8_t>();
    std::u16string text;
    for (size_t i = 0; i + 1 < rest.size(); i += 2) text.push_back(static_cast<char16_t>(rest[i] | (rest[i + 1] << 8)));

    // Written, then read back.
    const std::u16string written = dlg::FormatDialogNumber(value, isSigned);
    const dlg::DialogNumber back = dlg::ParseDialogNumber(written, isSigned);
    Check(back.translated && back.value == value, "a written value reads back unchanged");

    // Read from any text.
    const dlg::DialogNumber read = dlg::ParseDialogNumber(text, isSigned);
    size_t end = 0;
    bool negative = false;
    const std::u16string number = Canonical(text, end, negative);
    if (!read.translated) {
        Check(read.value == 0, "text that is not a number reads as 0");
        if (!number.empty() && !(negative && !isSigned)) {
            // Only a number beyond the range is refused, or a minus sign in an unsigned reading.
            const std::u16string_view magnitude = std::u16string_view(number).substr(number[0] == u'-' ? 1 : 0);
            const std::u16string_view limit = !isSigned ? u"4294967295" : negative ? u"2147483648" : u"2147483647";
            Check(magnitude.size() > limit.size() || (magnitude.size() == limit.size() && magnitude > limit),
                  "a number within the range is always read");
        }
        return 0;
    }
    Check(!number.empty(), "only text with digits is read");
    // To an unsigned reading a minus sign is no part of a number ("-0" is canonically "0").
    Check(isSigned || !negative, "an unsigned reading refuses a minus sign");
    Check(dlg::FormatDialogNumber(read.value, isSigned) == number, "the value read is the number the text starts with");
    // What follows the digits plays no part.
    const dlg::DialogNumber head = dlg::ParseDialogNumber(std::u16string_view(text).substr(0, end), isSigned);
    Check(head.translated && head.value == read.value, "what follows the digits is ignored");
    return 0;
}
