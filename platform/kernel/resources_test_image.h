// Builds .res images in tests: records as windres writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resources_test {

using Bytes = std::vector<uint8_t>;
inline void Put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, static_cast<uint16_t>(v));
    Put16(b, static_cast<uint16_t>(v >> 16));
}
inline void PutId(Bytes& b, const std::u16string& name, uint16_t ordinal) {
    if (name.empty()) {
        Put16(b, 0xFFFF);
        Put16(b, ordinal);
        return;
    }
    for (char16_t c : name) Put16(b, c);
    Put16(b, 0);
}

// One RESOURCEHEADER record and its data, padded to a DWORD boundary, as windres writes it.
inline Bytes Record(uint16_t type, const std::u16string& name, uint16_t ordinal, uint16_t language, const Bytes& data) {
    Bytes ids;
    Put16(ids, 0xFFFF);
    Put16(ids, type);
    PutId(ids, name, ordinal);
    while (ids.size() % 4) ids.push_back(0);
    Bytes b;
    Put32(b, static_cast<uint32_t>(data.size()));
    Put32(b, static_cast<uint32_t>(8 + ids.size() + 16));
    b.insert(b.end(), ids.begin(), ids.end());
    Put32(b, 0);         // data version
    Put16(b, 0x1030);    // memory flags
    Put16(b, language);
    Put32(b, 0);         // version
    Put32(b, 0);         // characteristics
    b.insert(b.end(), data.begin(), data.end());
    while (b.size() % 4) b.push_back(0);
    return b;
}

inline Bytes Image(const std::vector<Bytes>& records) {
    Bytes b = Record(0, u"", 0, 0, {});  // the empty record that opens every 32-bit .res
    for (const Bytes& r : records) b.insert(b.end(), r.begin(), r.end());
    return b;
}

}  // namespace resources_test
