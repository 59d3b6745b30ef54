// Code page 932 through glibc's iconv, turned once into lookup tables so that converting is a
// table walk that cannot fail halfway.
#include "platform/kernel/codepage.h"

#include <iconv.h>

#include <array>
#include <utility>
#include <cstdint>
#include <vector>

namespace platform::text {
namespace {

constexpr char16_t kUndecodable = u'\u30FB';  // what the platform makes of bytes that are not CP932

bool IsTrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Converts one character's bytes with iconv; 0 when iconv rejects them or yields more than one
// UTF-16 unit.
char16_t DecodeOne(iconv_t cd, const char* bytes, size_t length) {
    char16_t out[2] = {};
    char* in = const_cast<char*>(bytes);
    size_t inLeft = length;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return 0;
    if (sizeof out - outLeft != sizeof(char16_t)) return 0;
    return out[0];
}

// In static storage, never on the heap: every text call needs them, and none may fail for want
// of memory.
struct Tables {
    std::array<char16_t, 256> single{};            // 0 for lead bytes and undefined bytes
    std::array<char16_t, 256 * 256> pairs{};       // [lead][trail], 0 when undefined
    std::array<uint16_t, 0x10000> encode{};        // UTF-16 unit -> bytes (high byte lead), 0 = none
    Tables() {
        iconv_t toUtf16 = iconv_open("UTF-16LE", "CP932");
        iconv_t fromUtf16 = iconv_open("CP932", "UTF-16LE");
        if (toUtf16 == reinterpret_cast<iconv_t>(-1) || fromUtf16 == reinterpret_cast<iconv_t>(-1)) {
            // Without iconv only ASCII round-trips.
            for (int b = 0; b < 0x80; ++b) {
                single[b] = static_cast<char16_t>(b);
                encode[b] = static_cast<uint16_t>(b);
            }
            if (toUtf16 != reinterpret_cast<iconv_t>(-1)) iconv_close(toUtf16);
            if (fromUtf16 != reinterpret_cast<iconv_t>(-1)) iconv_close(fromUtf16);
            return;
        }
        for (int b = 0; b < 256; ++b) {
            if (IsLeadByte(static_cast<uint8_t>(b))) continue;
            char c = static_cast<char>(b);
            single[b] = b == 0 ? u'\0' : DecodeOne(toUtf16, &c, 1);
        }
        // The platform's table gives the bytes iconv leaves out characters of their own.
        const std::pair<uint8_t, char16_t> extras[] = {
            {0x80, u'\u0080'}, {0xA0, u'\uF8F0'}, {0xFD, u'\uF8F1'}, {0xFE, u'\uF8F2'}, {0xFF, u'\uF8F3'}};
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(static_cast<uint8_t>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!IsTrailByte(static_cast<uint8_t>(trail))) continue;
                char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                pairs[lead * 256 + trail] = DecodeOne(toUtf16, bytes, 2);
            }
        }
        for (uint32_t unit = 1; unit < 0x10000; ++unit) {
            if (unit >= 0xD800 && unit <= 0xDFFF) continue;
            char16_t in16 = static_cast<char16_t>(unit);
            char* in = reinterpret_cast<char*>(&in16);
            size_t inLeft = sizeof in16;
            char out[4] = {};
            char* outPtr = out;
            size_t outLeft = sizeof out;
            iconv(fromUtf16, nullptr, nullptr, nullptr, nullptr);
            if (iconv(fromUtf16, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) continue;
            size_t produced = sizeof out - outLeft;
            if (produced == 1) {
                encode[unit] = static_cast<uint8_t>(out[0]);
            } else if (produced == 2) {
                encode[unit] = static_cast<uint16_t>(static_cast<uint8_t>(out[0]) << 8 | static_cast<uint8_t>(out[1]));
            }
        }
        iconv_close(toUtf16);
        iconv_close(fromUtf16);
        for (auto [byte, unit] : extras) {
            if (single[byte] == 0) single[byte] = unit;
            if (encode[unit] == 0) encode[unit] = byte;
        }
    }
};

const Tables& CodePage() {
    static const Tables tables;
    return tables;
}

// Folds the characters that the platform treats as one letter in two cases: ASCII, Latin-1,
// Greek, Cyrillic and the full-width Latin letters (everything of these that CP932 can hold).
char16_t UpperOf(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    if (c < 0x80) return c;
    if ((c >= 0x00E0 && c <= 0x00FE && c != 0x00F7)) return static_cast<char16_t>(c - 0x20);
    if (c == 0x03C2) return 0x03A3;  // final sigma
    if (c >= 0x03B1 && c <= 0x03C9) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x0430 && c <= 0x044F) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x0450 && c <= 0x045F) return static_cast<char16_t>(c - 0x50);
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 0x20);
    return c;
}

}  // namespace

char16_t NextAnsiCharacter(std::string_view bytes, size_t& i) {
    const Tables& t = CodePage();
    uint8_t b = static_cast<uint8_t>(bytes[i++]);
    if (IsLeadByte(b)) {
        // A lead byte takes the byte after it whatever that is, as the platform reads CP932: a
        // pair that is no character is one U+30FB.
        if (i < bytes.size() && bytes[i] != '\0') {
            char16_t c = t.pairs[b * 256 + static_cast<uint8_t>(bytes[i++])];
            return c ? c : kUndecodable;
        }
        return kUndecodable;
    }
    char16_t c = t.single[b];
    return c || b == 0 ? c : kUndecodable;
}

std::u16string FromAnsi(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) out.push_back(NextAnsiCharacter(bytes, i));
    return out;
}

std::string ToAnsi(std::u16string_view text) {
    const Tables& t = CodePage();
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        if (c == 0) {
            out.push_back('\0');
            continue;
        }
        uint16_t code = t.encode[c];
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
        size_t j = 1;
        for (; j <= extra; ++j) {
            if (i + j >= bytes.size() || (static_cast<uint8_t>(bytes[i + j]) & 0xC0) != 0x80) break;
            cp = cp << 6 | (static_cast<uint8_t>(bytes[i + j]) & 0x3F);
        }
        if (j <= extra || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            i += j;
            continue;
        }
        i += j;
        if (cp >= 0x10000) {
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
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperOf(a[i]) != UpperOf(b[i])) return false;
    }
    return true;
}

}  // namespace platform::text
