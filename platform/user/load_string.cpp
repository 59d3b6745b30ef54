// LoadStringW and LoadStringA over the string table: block id / 16 + 1 holds sixteen strings,
// each a 16-bit length followed by that many UTF-16 units.
#include <cstring>
#include <string>

#include "platform/kernel/codepage.h"
#include "platform/kernel/resources_internal.h"

namespace {

// The string's units inside the resource bytes; false when the block or the string is missing
// or the block is cut short.
bool FindString(HINSTANCE instance, UINT id, const char16_t** text, size_t* length) {
    const uint8_t* block = nullptr;
    size_t size = 0;
    if (!platform::res::FindResourceBytes(instance, MAKEINTRESOURCEW(platform::res::kString),
                                          MAKEINTRESOURCEW((id >> 4) + 1), &block, &size)) {
        return false;
    }
    size_t at = 0;
    for (UINT index = 0;; ++index) {
        if (size - at < 2) return false;
        size_t units = static_cast<size_t>(block[at] | block[at + 1] << 8);
        at += 2;
        if ((size - at) / 2 < units) return false;
        if (index == (id & 15)) {
            // The resource bytes are kept 4-aligned and each string starts on an even offset.
            *text = reinterpret_cast<const char16_t*>(block + at);
            *length = units;
            return true;
        }
        at += units * 2;
    }
}

}  // namespace

int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity) {
    if (!buffer) return 0;
    const char16_t* text = nullptr;
    size_t length = 0;
    bool found = FindString(instance, id, &text, &length);
    if (capacity == 0) {
        // The read-only form: a pointer to the string in the resource, which is not terminated.
        if (!found) return 0;
        *reinterpret_cast<const char16_t**>(buffer) = text;
        return static_cast<int>(length);
    }
    // A missing string leaves the buffer as it was; so does a buffer with room for the
    // terminator alone. A negative capacity is refused rather than taken as a huge one.
    if (!found || capacity <= 1) return 0;
    size_t copied = length < static_cast<size_t>(capacity) - 1 ? length : static_cast<size_t>(capacity) - 1;
    std::memcpy(buffer, text, copied * sizeof(char16_t));
    buffer[copied] = 0;
    return static_cast<int>(copied);
}

int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int capacity) {
    if (!buffer || capacity < 0) return 0;
    if (capacity == 0) return -1;  // there is no read-only form of the ANSI string
    const char16_t* text = nullptr;
    size_t length = 0;
    if (!FindString(instance, id, &text, &length)) {
        buffer[0] = 0;
        return 0;
    }
    std::string ansi = platform::text::ToAnsi(std::u16string_view(text, length));
    // Cut to capacity - 1 bytes, never through the middle of a double-byte character.
    size_t room = static_cast<size_t>(capacity) - 1;
    size_t copied = 0;
    while (copied < ansi.size()) {
        size_t width = platform::text::IsLeadByte(static_cast<unsigned char>(ansi[copied])) ? 2 : 1;
        if (copied + width > room) break;
        copied += width;
    }
    std::memcpy(buffer, ansi.data(), copied);
    buffer[copied] = 0;
    return static_cast<int>(copied);
}
