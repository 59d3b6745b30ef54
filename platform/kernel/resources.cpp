// The program's resources: a standard .res image (what windres writes) parsed into a directory
// of entries. Every length and offset is checked; an image that is malformed anywhere registers
// nothing, so a lookup never reads outside the bytes it was given.
#include <optional>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/resources_internal.h"
#include "platform/platform.h"

namespace platform::res {
namespace {

// A type or a name: an ordinal, or a string kept as written.
struct Id {
    bool isOrdinal = true;
    WORD ordinal = 0;
    std::u16string text;
};

struct Entry {
    Id type;
    Id name;
    WORD language = 0;
    std::vector<uint8_t> data;
};

std::vector<Entry>& Registered() {
    static std::vector<Entry> entries;  // constructed on first use: registration runs during static init
    return entries;
}

class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    bool ReadDword(size_t at, DWORD& out) const {
        if (at > size_ || size_ - at < 4) return false;
        out = static_cast<DWORD>(bytes_[at]) | static_cast<DWORD>(bytes_[at + 1]) << 8 |
              static_cast<DWORD>(bytes_[at + 2]) << 16 | static_cast<DWORD>(bytes_[at + 3]) << 24;
        return true;
    }
    bool ReadWord(size_t at, WORD& out) const {
        if (at > size_ || size_ - at < 2) return false;
        out = static_cast<WORD>(bytes_[at] | bytes_[at + 1] << 8);
        return true;
    }
    // An ordinal (0xFFFF then the id) or a zero-terminated UTF-16 string, within [at, end).
    bool ReadId(size_t& at, size_t end, Id& out) const {
        WORD first = 0;
        if (at + 2 > end || !ReadWord(at, first)) return false;
        if (first == 0xFFFF) {
            if (at + 4 > end || !ReadWord(at + 2, out.ordinal)) return false;
            out.isOrdinal = true;
            at += 4;
            return true;
        }
        out.isOrdinal = false;
        out.text.clear();
        for (;;) {
            WORD unit = 0;
            if (at + 2 > end || !ReadWord(at, unit)) return false;
            at += 2;
            if (unit == 0) return true;
            out.text.push_back(static_cast<char16_t>(unit));
        }
    }
    const uint8_t* At(size_t at) const { return bytes_ + at; }
    size_t Size() const { return size_; }

private:
    const uint8_t* bytes_;
    size_t size_;
};

constexpr size_t kFixedTail = 16;  // DataVersion, MemoryFlags, LanguageId, Version, Characteristics

std::optional<std::vector<Entry>> ParseRes(const uint8_t* bytes, size_t size) {
    if (!bytes && size) return std::nullopt;
    Reader r(bytes, size);
    std::vector<Entry> entries;
    size_t at = 0;
    while (at < size) {
        DWORD dataSize = 0, headerSize = 0;
        if (!r.ReadDword(at, dataSize) || !r.ReadDword(at + 4, headerSize)) return std::nullopt;
        if (headerSize < 8 + 4 + 4 + kFixedTail || headerSize % 4 != 0) return std::nullopt;
        if (headerSize > size - at) return std::nullopt;
        size_t headerEnd = at + headerSize;
        if (dataSize > size - headerEnd) return std::nullopt;
        Entry entry;
        size_t cursor = at + 8;
        if (!r.ReadId(cursor, headerEnd, entry.type) || !r.ReadId(cursor, headerEnd, entry.name)) return std::nullopt;
        cursor = (cursor + 3) & ~static_cast<size_t>(3);
        if (cursor + kFixedTail > headerEnd) return std::nullopt;
        if (!r.ReadWord(cursor + 6, entry.language)) return std::nullopt;
        const uint8_t* data = r.At(headerEnd);
        // The leading empty record (type 0) only marks the file as 32-bit .res.
        bool marker = entry.type.isOrdinal && entry.type.ordinal == 0;
        if (!marker) {
            entry.data.assign(data, data + dataSize);
            entries.push_back(std::move(entry));
        }
        size_t next = headerEnd + dataSize;
        size_t padded = (next + 3) & ~static_cast<size_t>(3);
        at = padded > size ? size : padded;
    }
    return entries;
}

bool IsKnownModule(HINSTANCE module) { return module == nullptr || module == MainModule(); }

// A name as the caller gives it: an ordinal, "#123" (also an ordinal), or a string.
Id IdFromWide(LPCWSTR name) {
    Id id;
    if (IS_INTRESOURCE(name)) {
        id.ordinal = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        return id;
    }
    const char16_t* p = reinterpret_cast<const char16_t*>(name);
    std::u16string text;
    for (; *p; ++p) text.push_back(*p);
    if (text.size() > 1 && text[0] == u'#') {
        unsigned value = 0;
        bool digits = true;
        for (size_t i = 1; i < text.size() && digits; ++i) {
            if (text[i] < u'0' || text[i] > u'9') digits = false;
            else value = (value * 10 + (text[i] - u'0')) & 0xFFFF;
        }
        if (digits) {
            id.ordinal = static_cast<WORD>(value);
            return id;
        }
    }
    id.isOrdinal = false;
    id.text = std::move(text);
    return id;
}

bool Matches(const Id& stored, const Id& wanted) {
    if (stored.isOrdinal != wanted.isOrdinal) return false;
    if (stored.isOrdinal) return stored.ordinal == wanted.ordinal;
    return text::EqualsIgnoreCase(stored.text, wanted.text);
}

const Entry* Find(HINSTANCE module, const Id& type, const Id& name) {
    if (!IsKnownModule(module)) return nullptr;
    for (const Entry& e : Registered()) {
        if (Matches(e.type, type) && Matches(e.name, name)) return &e;
    }
    return nullptr;
}

bool Deliver(const Entry* e, const uint8_t** data, size_t* size) {
    if (!e) return false;
    if (data) *data = e->data.data();
    if (size) *size = e->data.size();
    return true;
}

}  // namespace

HINSTANCE MainModule() {
    // Where a Win32 program's image is usually loaded; any non-null value would do.
    return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x00400000));
}

bool FindResourceBytes(HINSTANCE module, LPCWSTR type, LPCWSTR name, const uint8_t** data, size_t* size) {
    if (!type || !name) return false;
    return Deliver(Find(module, IdFromWide(type), IdFromWide(name)), data, size);
}

bool FindResourceBytesA(HINSTANCE module, LPCWSTR type, LPCSTR name, const uint8_t** data, size_t* size) {
    if (!type || !name) return false;
    if (IS_INTRESOURCE(name)) return FindResourceBytes(module, type, reinterpret_cast<LPCWSTR>(name), data, size);
    std::u16string wide = text::FromAnsi(name);
    return FindResourceBytes(module, type, reinterpret_cast<LPCWSTR>(wide.c_str()), data, size);
}

}  // namespace platform::res

void PlatformRegisterResources(const unsigned char* resBytes, size_t size) {
    auto parsed = platform::res::ParseRes(resBytes, size);
    if (parsed) platform::res::Registered() = std::move(*parsed);
}

HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    using namespace platform::res;
    if (!name || !type) return nullptr;
    const Entry* e = Find(module, IdFromWide(type), IdFromWide(name));
    if (!e) return nullptr;
    // A handle that names the entry by its place in the directory, never a raw pointer.
    size_t index = static_cast<size_t>(e - Registered().data());
    return reinterpret_cast<HRSRC>(static_cast<uintptr_t>(0x00520000 + index + 1));
}
