// wsprintfA: the platform's small printf. Conversions d, i, u, x, X, p, s, S, c, C and %%, with
// the flags '-', '0' and '#', a width, a precision and the size prefixes l, h and w (l and w make
// s and c wide); output stops at 1024 bytes. Anything else is copied as it stands.
#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/kernel/codepage.h"
#include "platform/win32.h"

namespace {

// Formats into a std::string and copies the result with its terminator to the caller's buffer at
// the end. Each conversion is read as flags, width, precision, size prefix and letter; its
// argument becomes a field, which is padded and appended. The buffer's size is not known here, so
// the caller must provide room for the whole result.
constexpr size_t kLimit = 1024;  // bytes the platform writes at most, terminator included

// Takes digits from the lowest up and puts each in front: 42 in base 10 gives "2", then "42". The
// do-while makes 0 come out as "0" rather than as nothing.
std::string Digits(uint32_t value, unsigned base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), digits[value % base]);
        value /= base;
    } while (value);
    return out;
}

}  // namespace

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    if (!buffer || !format) return 0;
    va_list args;
    va_start(args, format);
    std::string out;
    // The limit is tested between items only, so one long field can overshoot it; the cut after
    // the loop deals with that.
    for (const char* p = format; *p && out.size() < kLimit - 1; ++p) {
        if (*p != '%') {
            out.push_back(*p);
            continue;
        }
        ++p;
        bool left = false, zero = false, alternate = false;
        // Leading zeros are taken here as flags, so "%05d" ends with zero set and a width of 5.
        for (; *p == '-' || *p == '0' || *p == '#'; ++p) {
            if (*p == '-') left = true;
            if (*p == '0') zero = true;
            if (*p == '#') alternate = true;
        }
        unsigned width = 0;
        for (; *p >= '0' && *p <= '9'; ++p) width = width * 10 + static_cast<unsigned>(*p - '0');
        // -1 means no precision was given, unlike 0, which empties a string field.
        int precision = -1;
        if (*p == '.') {
            precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p) precision = precision * 10 + (*p - '0');
        }
        bool wide = false;
        if (*p == 'l' || *p == 'w') {
            wide = true;
            ++p;
        } else if (*p == 'h') {
            ++p;
        }
        std::string field;
        bool numeric = true;
        switch (*p) {
        case 'd':
        case 'i': {
            int v = va_arg(args, int);
            // Negating as unsigned avoids overflow for the lowest int: -2147483648 gives the
            // magnitude 2147483648.
            uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
            field = Digits(magnitude, 10, false);
            if (precision >= 0 && field.size() < static_cast<size_t>(precision)) field.insert(0, precision - field.size(), '0');
            // The sign follows the precision zeros, so "%.3d" with -7 gives "-007".
            if (v < 0) field.insert(field.begin(), '-');
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'p': {
            // Only the low 32 bits of a pointer are printed, as 8 uppercase digits whatever
            // precision was asked for.
            uint32_t v = *p == 'p' ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(va_arg(args, void*)))
                                   : va_arg(args, unsigned);
            field = Digits(v, *p == 'u' ? 10 : 16, *p == 'X' || *p == 'p');
            if (*p == 'p') precision = 8;
            if (precision >= 0 && field.size() < static_cast<size_t>(precision)) field.insert(0, precision - field.size(), '0');
            if (alternate && (*p == 'x' || *p == 'X')) field.insert(0, *p == 'x' ? "0x" : "0X");
            break;
        }
        case 'c':
        case 'C':
            numeric = false;
            if (wide || *p == 'C') {
                char16_t c = static_cast<char16_t>(va_arg(args, int));
                field = platform::text::ToAnsi(std::u16string_view(&c, 1));
            } else {
                field.push_back(static_cast<char>(va_arg(args, int)));
            }
            break;
        case 's':
        case 'S': {
            numeric = false;
            if (wide || *p == 'S') {
                const char16_t* s = va_arg(args, const char16_t*);
                std::u16string_view text = s ? std::u16string_view(s) : std::u16string_view(u"(null)");
                if (precision >= 0 && text.size() > static_cast<size_t>(precision)) text = text.substr(0, precision);
                field = platform::text::ToAnsi(text);
            } else {
                const char* s = va_arg(args, const char*);
                if (!s) s = "(null)";
                // The argument needs a terminator even when a precision is given, because its full
                // length is measured first.
                size_t n = std::strlen(s);
                if (precision >= 0 && n > static_cast<size_t>(precision)) n = static_cast<size_t>(precision);
                field.assign(s, n);
            }
            break;
        }
        case '%':
            out.push_back('%');
            continue;
        case '\0':
            // A lone '%' at the end is dropped.
            --p;
            // The step back lets the loop's own increment land on the terminator instead of
            // passing it.
            continue;
        default:
            // Not a conversion: the character itself is written.
            out.push_back(*p);
            continue;
        }
        if (field.size() < width) {
            size_t pad = width - field.size();
            // '-' beats '0'. Zeros go in behind a minus sign, so "%05d" with -42 gives "-0042",
            // and text is padded with spaces despite '0'.
            if (left) {
                field.append(pad, ' ');
            } else if (zero && numeric) {
                field.insert(field[0] == '-' ? 1 : 0, pad, '0');
            } else {
                field.insert(0, pad, ' ');
            }
        }
        out += field;
    }
    va_end(args);
    // Output that reaches the limit is cut to 1023 bytes and reported as 1024, as Wine does.
    if (out.size() >= kLimit - 1) {
        out.resize(kLimit - 1);
        // Copies 1023 characters and the terminator that c_str() supplies.
        std::memcpy(buffer, out.c_str(), kLimit);
        return static_cast<int>(kLimit);
    }
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return static_cast<int>(out.size());
}
