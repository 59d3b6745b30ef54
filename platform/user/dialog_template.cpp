/*
 * Turns the bytes of a classic dialog template into a DialogTemplate record. A bounds-checked
 * cursor takes the fields strictly in their stored order, and a failed read ends the parse with
 * nullopt, so callers do not see a half-filled result. The header is read first, then the same
 * reader is passed on for the items, each continuing where the last one ended. Turning a class
 * field into a window class name is a separate step that needs no reader.
 */
#include "platform/user/dialog_template.h"

#include <algorithm>
#include <utility>

namespace platform::user::dlg {
namespace {

// Little-endian reads that fail instead of leaving the buffer; every field goes through it.
class TemplateReader {
public:
    // Keeps only the pointer, so the buffer must outlive the reader.
    TemplateReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Word(WORD& out) {
        // offset_ never passes size_, so this subtraction cannot wrap.
        if (size_ - offset_ < 2) return false;
        out = static_cast<WORD>(data_[offset_] | (data_[offset_ + 1] << 8));
        offset_ += 2;
        return true;
    }
    bool Short(short& out) {
        WORD w = 0;
        if (!Word(w)) return false;
        // Keeps the bit pattern, so the stored word 0xFF91 becomes -111.
        out = static_cast<short>(w);
        return true;
    }
    bool Dword(DWORD& out) {
        WORD low = 0, high = 0;
        // The low word comes first: 0x0001 then 0xFFFF gives 0xFFFF0001. If only the second read
        // fails the cursor has already moved, so a caller must give up instead of retrying.
        if (!Word(low) || !Word(high)) return false;
        out = static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16);
        return true;
    }
    // A zero-terminated UTF-16 string.
    bool String(std::u16string& out) {
        out.clear();
        for (WORD c = 0;;) {
            if (!Word(c)) return false;
            // The terminator is consumed but not stored, which leaves the cursor on the next
            // field.
            if (c == 0) return true;
            out.push_back(static_cast<char16_t>(c));
        }
    }
    // The first word selects the form. An empty string is just a zero word, so it comes out as
    // None and not as an empty Name.
    bool NameOrOrdinalField(NameOrOrdinal& out) {
        WORD first = 0;
        if (!Word(first)) return false;
        if (first == 0x0000) {
            out = {};
            return true;
        }
        if (first == 0xFFFF) {
            out.kind = NameOrOrdinal::Kind::Ordinal;
            out.name.clear();
            return Word(out.ordinal);
        }
        out.kind = NameOrOrdinal::Kind::Name;
        out.ordinal = 0;
        // The word just read is the first character of the name, so step back and let String read
        // it again.
        offset_ -= 2;
        return String(out.name);
    }
    bool Bytes(size_t count, std::vector<uint8_t>& out) {
        // Compares with what is left; adding count to offset_ first could overflow. A count of 0
        // succeeds and leaves out empty.
        if (size_ - offset_ < count) return false;
        out.assign(data_ + offset_, data_ + offset_ + count);
        offset_ += count;
        return true;
    }
    // Items start on a DWORD boundary from the start of the template.
    bool AlignToDword() {
        // Rounds up to a multiple of four: 18 becomes 20, and 20 stays.
        size_t aligned = (offset_ + 3) & ~static_cast<size_t>(3);
        if (aligned > size_) return false;
        offset_ = aligned;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

// Alignment comes before the item, not after it, so the last item needs no padding behind its
// creation data.
bool ReadItem(TemplateReader& reader, DialogItemTemplate& item) {
    if (!reader.AlignToDword()) return false;
    if (!reader.Dword(item.style) || !reader.Dword(item.exStyle)) return false;
    if (!reader.Short(item.x) || !reader.Short(item.y) || !reader.Short(item.cx) || !reader.Short(item.cy)) return false;
    if (!reader.Word(item.id)) return false;
    if (!reader.NameOrOrdinalField(item.className) || !reader.NameOrOrdinalField(item.text)) return false;
    WORD dataSize = 0;
    if (!reader.Word(dataSize)) return false;
    return reader.Bytes(dataSize, item.creationData);
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const uint8_t* data, size_t size) {
    if (data == nullptr) return std::nullopt;
    TemplateReader reader(data, size);
    DialogTemplate result;
    if (!reader.Dword(result.style)) return std::nullopt;
    // An extended template starts with version 1 and the signature 0xFFFF.
    if (result.style == 0xFFFF0001u) return std::nullopt;
    WORD count = 0;
    if (!reader.Dword(result.exStyle) || !reader.Word(count)) return std::nullopt;
    if (!reader.Short(result.x) || !reader.Short(result.y) || !reader.Short(result.cx) || !reader.Short(result.cy)) {
        return std::nullopt;
    }
    if (!reader.NameOrOrdinalField(result.menu) || !reader.NameOrOrdinalField(result.className)) return std::nullopt;
    if (!reader.String(result.title)) return std::nullopt;
    if (result.style & DS_SETFONT) {
        if (!reader.Word(result.pointSize) || !reader.String(result.faceName)) return std::nullopt;
    }
    // Each item takes at least 18 bytes: a garbage count cannot make a large allocation.
    result.items.reserve(std::min<size_t>(count, size / 18));
    // The WORD index cannot wrap: count is at most 0xFFFF and the loop ends when i reaches it.
    for (WORD i = 0; i < count; ++i) {
        DialogItemTemplate item;
        if (!ReadItem(reader, item)) return std::nullopt;
        result.items.push_back(std::move(item));
    }
    return result;
}

std::u16string ItemClassName(const NameOrOrdinal& className) {
    switch (className.kind) {
    case NameOrOrdinal::Kind::Name:
        return className.name;
    case NameOrOrdinal::Kind::Ordinal:
        switch (className.ordinal) {
        case 0x0080: return u"BUTTON";
        case 0x0081: return u"EDIT";
        case 0x0082: return u"STATIC";
        case 0x0083: return u"LISTBOX";
        case 0x0084: return u"SCROLLBAR";
        case 0x0085: return u"COMBOBOX";
        default: return {};
        }
    case NameOrOrdinal::Kind::None:
        break;
    }
    return {};
}

}  // namespace platform::user::dlg
