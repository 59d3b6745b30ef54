// The dialog-template reader on any bytes: it never reads outside them, and a template it accepts,
// written back out in the classic layout, reads back as the same records and takes no more bytes
// than the original.
#include <stdio.h>
#include <stdlib.h>

#include <cstdint>
#include <vector>

#include "platform/user/dialog_template.h"

namespace dlg = platform::user::dlg;

namespace {

// Aborting is what turns a broken property into a crash the fuzzer records, and unlike assert it
// does not depend on NDEBUG.
void Check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "dialog template property broken: %s\n", what);
        abort();
    }
}

class Writer {
public:
    // Low byte first whatever the host's byte order: 0x1234 becomes 34 12.
    void Word(WORD w) {
        bytes_.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes_.push_back(static_cast<uint8_t>(w >> 8));
    }
    void Dword(DWORD d) {
        Word(static_cast<WORD>(d & 0xFFFF));
        Word(static_cast<WORD>(d >> 16));
    }
    void String(const std::u16string& s) {
        for (char16_t c : s) Word(c);
        Word(0);
    }
    // An ordinal is marked by a leading 0xFFFF word. None is a lone zero word, the same bytes as
    // an empty name, so the two kinds cannot be told apart once written.
    void Field(const dlg::NameOrOrdinal& f) {
        switch (f.kind) {
        case dlg::NameOrOrdinal::Kind::None: Word(0); break;
        case dlg::NameOrOrdinal::Kind::Ordinal: Word(0xFFFF); Word(f.ordinal); break;
        case dlg::NameOrOrdinal::Kind::Name: String(f.name); break;
        }
    }
    // Offsets count from the start of the template, so this holds only while the buffer contains
    // nothing else.
    void Align() {
        while (bytes_.size() % 4) bytes_.push_back(0);
    }
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> Write(const dlg::DialogTemplate& t) {
    Writer w;
    w.Dword(t.style);
    w.Dword(t.exStyle);
    w.Word(static_cast<WORD>(t.items.size()));
    // The cast keeps the bit pattern, so -1 is written as 0xFFFF.
    for (short v : {t.x, t.y, t.cx, t.cy}) w.Word(static_cast<WORD>(v));
    w.Field(t.menu);
    w.Field(t.className);
    w.String(t.title);
    // Without DS_SETFONT no font fields are written, so a point size or face name held in such a
    // record would be lost and fail Same.
    if (t.style & DS_SETFONT) {
        w.Word(t.pointSize);
        w.String(t.faceName);
    }
    for (const dlg::DialogItemTemplate& item : t.items) {
        // Padding goes before an item, never after the last one. With no menu, class or font and a
        // one-letter title the header ends at 26, so the first item starts at 28.
        w.Align();
        w.Dword(item.style);
        w.Dword(item.exStyle);
        for (short v : {item.x, item.y, item.cx, item.cy}) w.Word(static_cast<WORD>(v));
        w.Word(item.id);
        w.Field(item.className);
        w.Field(item.text);
        // The count is in bytes, and the data follows it unpadded.
        w.Word(static_cast<WORD>(item.creationData.size()));
        w.Bytes().insert(w.Bytes().end(), item.creationData.begin(), item.creationData.end());
    }
    // Bytes() gives a reference, so without the move the buffer would be copied.
    return std::move(w.Bytes());
}

bool SameItem(const dlg::DialogItemTemplate& a, const dlg::DialogItemTemplate& b) {
    return a.style == b.style && a.exStyle == b.exStyle && a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy &&
           a.id == b.id && a.className == b.className && a.text == b.text && a.creationData == b.creationData;
}

bool Same(const dlg::DialogTemplate& a, const dlg::DialogTemplate& b) {
    if (a.style != b.style || a.exStyle != b.exStyle || a.x != b.x || a.y != b.y || a.cx != b.cx || a.cy != b.cy ||
        !(a.menu == b.menu) || !(a.className == b.className) || a.title != b.title || a.pointSize != b.pointSize ||
        a.faceName != b.faceName || a.items.size() != b.items.size()) {
        return false;
    }
    // Equal item counts were established above, so i is valid in both vectors.
    for (size_t i = 0; i < a.items.size(); ++i) {
        if (!SameItem(a.items[i], b.items[i])) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);  // exactly the input's size
    auto parsed = dlg::ParseDialogTemplate(bytes.data(), bytes.size());
    if (!parsed) return 0;
    // The result is dropped: the call is there to run the lookup on whatever class the input
    // produced.
    for (const auto& item : parsed->items) dlg::ItemClassName(item.className);
    std::vector<uint8_t> written = Write(*parsed);
    Check(written.size() <= size, "a template takes no more bytes than it was read from");
    auto again = dlg::ParseDialogTemplate(written.data(), written.size());
    Check(again.has_value(), "a written template reads back");
    Check(Same(*parsed, *again), "a written template reads back as the same records");
    // Cut short anywhere, it is refused.
    if (!written.empty()) {
        // With no trailing padding, the byte removed belongs to the last item's creation data or
        // its count, or, when there are no items, to a string's terminator.
        std::vector<uint8_t> cut(written.begin(), written.end() - 1);
        Check(!dlg::ParseDialogTemplate(cut.data(), cut.size()).has_value(), "a template cut short is refused");
    }
    return 0;
}
