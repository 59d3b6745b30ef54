// Code page 932 through constant lookup tables made at build time (codepage_tables.h), so that
// converting is a table walk that cannot fail halfway.
#include "platform/kernel/codepage.h"

#include "platform/kernel/codepage_tables.h"

#include <cstdint>

namespace platform::text {
namespace {

// Converts between CP932, UTF-16 and UTF-8, and compares names without regard to case. FromAnsi
// repeats NextAnsiCharacter, which reads one or two bytes through the decoding tables; ToAnsi
// looks each UTF-16 unit up in the encoding blocks, while the UTF-8 pair computes its results. Bad
// input is never reported to the caller: it turns into U+30FB, '?' or U+FFFD, depending on the
// conversion. No state is kept between calls.
constexpr char16_t kUndecodable = u'\u30FB';  // what the platform makes of bytes that are not CP932

// Folds the characters that the platform treats as one letter in two cases: ASCII, Latin-1,
// Greek, Cyrillic and the full-width Latin letters (everything of these that CP932 can hold).
char16_t UpperOf(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    if (c < 0x80) return c;
    // U+00F7 is the division sign amid the letters. U+00FF is left out because its capital is not
    // 0x20 below it.
    if ((c >= 0x00E0 && c <= 0x00FE && c != 0x00F7)) return static_cast<char16_t>(c - 0x20);
    // Must come before the range test's subtraction could apply to a neighbour: 0x03C2 - 0x20 is
    // 0x03A2, which is no letter.
    if (c == 0x03C2) return 0x03A3;  // final sigma
    if (c >= 0x03B1 && c <= 0x03C9) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x0430 && c <= 0x044F) return static_cast<char16_t>(c - 0x20);
    // This row's capitals lie 0x50 lower, not 0x20: U+0451 folds to U+0401.
    if (c >= 0x0450 && c <= 0x045F) return static_cast<char16_t>(c - 0x50);
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 0x20);
    return c;
}

}  // namespace

// The caller must ensure i < bytes.size(). At least one byte is consumed per call, which is what
// ends FromAnsi's loop.
char16_t NextAnsiCharacter(std::string_view bytes, size_t& i) {
    uint8_t b = static_cast<uint8_t>(bytes[i++]);
    if (IsLeadByte(b)) {
        // A lead byte takes the byte after it whatever that is, as the platform reads CP932: a
        // pair that is no character is one U+30FB.
        if (i < bytes.size() && bytes[i] != '\0') {
            uint8_t trail = static_cast<uint8_t>(bytes[i++]);
            // For 0x83 0x41 this reads row 2, column 1. A trail byte outside the table's columns
            // is still consumed.
            char16_t c = trail >= cp932::kFirstTrail && trail <= cp932::kLastTrail
                             ? cp932::kPairs[cp932::LeadRow(b)][trail - cp932::kFirstTrail]
                             : 0;
            return c ? c : kUndecodable;
        }
        // Reached when the lead byte is last or a NUL follows; the NUL is left for the next call,
        // so a terminator is not swallowed.
        return kUndecodable;
    }
    char16_t c = cp932::kSingle[b];
    // A 0 in the table means undefined, except for byte 0, which really is U+0000.
    return c || b == 0 ? c : kUndecodable;
}

std::u16string FromAnsi(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) out.push_back(NextAnsiCharacter(bytes, i));
    return out;
}

std::string ToAnsi(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        // NUL needs its own case, since a 0 from the table means "no encoding" and would come out
        // as '?'.
        if (c == 0) {
            out.push_back('\0');
            continue;
        }
        // The high byte picks a block and the low byte an entry in it. Surrogates are looked up
        // one unit at a time, so a pair gives two results.
        uint16_t code = cp932::kEncodeBlocks[cp932::kEncodeBlockOf[c >> 8]][c & 0xFF];
        if (code == 0) {
            out.push_back('?');
        } else if (code > 0xFF) {
            out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
        } else {
            out.push_back(static_cast<char>(code));
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        uint8_t b = static_cast<uint8_t>(bytes[i]);
        uint32_t cp = 0;
        size_t extra = 0;
        // The smallest code point that needs this sequence length; a lower value is an overlong
        // form and is refused below.
        uint32_t minimum = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F, extra = 1, minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F, extra = 2, minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07, extra = 3, minimum = 0x10000;
        } else {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // j counts the bytes accepted so far, lead byte included, so j <= extra after the loop
        // means the sequence was cut short.
        size_t j = 1;
        for (; j <= extra; ++j) {
            if (i + j >= bytes.size() || (static_cast<uint8_t>(bytes[i + j]) & 0xC0) != 0x80) break;
            cp = cp << 6 | (static_cast<uint8_t>(bytes[i + j]) & 0x3F);
        }
        if (j <= extra || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            // Skips just the accepted bytes, so the one that broke the sequence is read afresh: E6
            // 97 61 gives U+FFFD and then 'a'.
            i += j;
            continue;
        }
        i += j;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here, whose upper ten bits 0x3D and lower ten 0x200 make D83D
            // DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form and is written as U+FFFD.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | cp >> 6));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | cp >> 12));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | cp >> 18));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

char16_t FoldCase(char16_t c) { return UpperOf(c); }

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    // Folding maps one unit to one unit, so strings of different lengths cannot be equal.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperOf(a[i]) != UpperOf(b[i])) return false;
    }
    return true;
}

}  // namespace platform::text
