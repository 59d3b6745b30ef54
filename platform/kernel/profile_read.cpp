// GetPrivateProfileStringA and GetPrivateProfileIntA.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/profile_cache.h"
#include "platform/kernel/profile_file.h"
#include "platform/win32.h"

namespace profile = platform::kernel::profile;

namespace {

// Copies names as a list, each ending in a zero and the list in another, never using the
// buffer's last byte. A list that does not fit keeps its whole names only, gets its final zero
// if there is room before that last byte, and reports the size less two: what Wine does.
DWORD CopyList(const std::vector<std::string_view>& names, LPSTR out, DWORD size) {
    size_t total = 0;
    for (std::string_view n : names) total += n.size() + 1;
    if (total + 2 <= size) {
        for (std::string_view n : names) {
            std::memcpy(out, n.data(), n.size());
            out[n.size()] = 0;
            out += n.size() + 1;
        }
        *out = 0;
        return static_cast<DWORD>(total);
    }
    if (size < 2) return 0;
    size_t written = 0;
    for (std::string_view n : names) {
        if (written + n.size() + 1 > size - 1) break;
        std::memcpy(out + written, n.data(), n.size());
        out[written + n.size()] = 0;
        written += n.size() + 1;
    }
    if (written < size - 1) out[written] = 0;
    return size - 2;
}

// Copies a value cut to size - 1 bytes. A double-byte character the cut would halve is left
// out (its lead byte becomes a zero), though the count still covers it, as Wine counts it.
DWORD CopyText(std::string_view text, LPSTR out, DWORD size) {
    if (size == 0) return 0;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    size_t whole = 0;
    while (whole < n) {
        size_t width = platform::text::IsLeadByte(static_cast<unsigned char>(text[whole])) ? 2 : 1;
        if (whole + width > n) break;
        whole += width;
    }
    if (whole > 0) std::memcpy(out, text.data(), whole);  // an entry without '=' has no text at all
    if (whole < n) out[whole] = 0;
    out[n] = 0;
    return static_cast<DWORD>(n);
}

// A value in matching quotation marks is given without them.
std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The value of an entry, a view into `index`, which holds the file's copy; false when the file,
// the section or the key is missing.
bool LookUp(LPCSTR section, LPCSTR key, LPCSTR fileName, std::shared_ptr<const profile::Index>& index,
            std::string_view& value) {
    index = profile::ReadIndexed(profile::HostPath(fileName));
    return index && index->FindValue(section, key, value);
}

// The value as the platform reads a number: only its first 29 characters (the buffer it reads
// into), an optional sign, a prefix 0x, 0o or 0b for base 16, 8 or 2, then digits up to the first
// character that is not one, wrapping at 32 bits.
UINT ParseInteger(std::string_view text) {
    if (text.size() > 29) text = text.substr(0, 29);
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    unsigned base = 10;
    if (i + 1 < text.size() && text[i] == '0') {
        char prefix = text[i + 1];
        base = prefix == 'x' ? 16 : prefix == 'o' ? 8 : prefix == 'b' ? 2 : 10;
        if (base != 10) i += 2;
    }
    uint32_t result = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        unsigned digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                       : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
        if (digit >= base) break;
        result = result * base + digit;
    }
    return negative ? 0u - result : result;
}

// The default, which loses its trailing blanks.
DWORD CopyDefault(LPCSTR defaultValue, LPSTR returned, DWORD size) {
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
    return CopyText(fallback, returned, size);
}

DWORD ReadString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned, DWORD size, LPCSTR fileName) {
    if (!section || !key) {
        // The names of all sections, or of all keys of one section; a missing section gives the
        // default instead.
        std::vector<std::string_view> names;
        std::shared_ptr<const profile::Index> index = profile::ReadIndexed(profile::HostPath(fileName));
        if (!section) {
            for (size_t i = 0; index && i < index->SectionCount(); ++i) names.push_back(index->SectionName(i));
            return CopyList(names, returned, size);
        }
        std::string_view body;
        if (index && index->FindSection(section, body)) return CopyList(profile::EntryNames(body), returned, size);
    }
    std::shared_ptr<const profile::Index> index;
    std::string_view value;
    if (key && LookUp(section, key, fileName, index, value)) return CopyText(Unquoted(value), returned, size);
    return CopyDefault(defaultValue, returned, size);
}

}  // namespace

// A read that cannot be made for want of memory reads as a missing file: the defaults.
DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned,
                                      DWORD size, LPCSTR fileName) {
    if (!returned || size == 0) return 0;
    try {
        return ReadString(section, key, defaultValue, returned, size, fileName);
    } catch (const std::bad_alloc&) {
        if (!section) return CopyList({}, returned, size);  // no sections, as a missing file has
        return CopyDefault(defaultValue, returned, size);
    }
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    if (!section || !key) return static_cast<UINT>(defaultValue);
    try {
        std::shared_ptr<const profile::Index> index;
        std::string_view value;
        if (!LookUp(section, key, fileName, index, value)) return static_cast<UINT>(defaultValue);
        std::string_view text = Unquoted(value);
        if (text.empty()) return static_cast<UINT>(defaultValue);
        return ParseInteger(text);
    } catch (const std::bad_alloc&) {
        return static_cast<UINT>(defaultValue);
    }
}
