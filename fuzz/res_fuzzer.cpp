// The program's resources read from any .res image: registering it never reads outside it; in an
// image whose records are well formed every record can be found by its type and name and gives
// its own bytes; and the readers of what the savers load from it (string tables, dialog
// templates, bitmaps, icon groups) take whatever those bytes are without reading past them.
#include <stdio.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/resources_internal.h"
#include "platform/platform.h"
#include "platform/user/dialog_template.h"
#include "platform/win32.h"

namespace res = platform::res;

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "resource property broken: %s\n", what);
        abort();
    }
}

// One record of the image as the .res format lays it out, read independently of the platform.
struct Record {
    bool typeIsOrdinal = true;
    WORD typeOrdinal = 0;
    std::u16string typeName;
    bool nameIsOrdinal = true;
    WORD nameOrdinal = 0;
    std::u16string nameText;
    size_t dataOffset = 0;
    size_t dataSize = 0;
};

uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
WORD Read16(const uint8_t* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

bool ReadId(const uint8_t* data, size_t& at, size_t end, bool& isOrdinal, WORD& ordinal, std::u16string& text) {
    if (end - at < 2) return false;
    if (Read16(data + at) == 0xFFFF) {
        if (end - at < 4) return false;
        isOrdinal = true;
        ordinal = Read16(data + at + 2);
        at += 4;
        return true;
    }
    isOrdinal = false;
    for (;;) {
        if (end - at < 2) return false;
        WORD unit = Read16(data + at);
        at += 2;
        if (unit == 0) return true;
        text.push_back(static_cast<char16_t>(unit));
    }
}

// Every record, or false when any of them is malformed.
bool Walk(const uint8_t* data, size_t size, std::vector<Record>& out) {
    size_t at = 0;
    while (at < size) {
        if (size - at < 8) return false;
        const size_t dataSize = Read32(data + at), headerSize = Read32(data + at + 4);
        if (headerSize < 32 || headerSize % 4 != 0 || headerSize > size - at) return false;
        const size_t headerEnd = at + headerSize;
        if (dataSize > size - headerEnd) return false;
        Record r;
        size_t cursor = at + 8;
        if (!ReadId(data, cursor, headerEnd, r.typeIsOrdinal, r.typeOrdinal, r.typeName)) return false;
        if (!ReadId(data, cursor, headerEnd, r.nameIsOrdinal, r.nameOrdinal, r.nameText)) return false;
        cursor = (cursor + 3) & ~size_t{3};
        if (cursor > headerEnd || headerEnd - cursor < 16) return false;
        r.dataOffset = headerEnd;
        r.dataSize = dataSize;
        if (!(r.typeIsOrdinal && r.typeOrdinal == 0)) out.push_back(std::move(r));
        at = std::min(size, (headerEnd + dataSize + 3) & ~size_t{3});
    }
    return true;
}

// An id as a caller can pass it: ordinal 0 is a null pointer, a string that reads as "#number"
// is taken for that number, and an empty string names nothing.
bool Nameable(bool isOrdinal, WORD ordinal, const std::u16string& text) {
    if (isOrdinal) return ordinal != 0;
    if (text.empty() || text.find(u'\0') != std::u16string::npos) return false;
    return text[0] != u'#';
}

bool SameId(bool aOrdinal, WORD a, const std::u16string& aText, bool bOrdinal, WORD b, const std::u16string& bText) {
    if (aOrdinal != bOrdinal) return false;
    return aOrdinal ? a == b : platform::text::EqualsIgnoreCase(aText, bText);
}

LPCWSTR AsId(bool isOrdinal, WORD ordinal, const std::u16string& text) {
    return isOrdinal ? MAKEINTRESOURCEW(ordinal) : reinterpret_cast<LPCWSTR>(text.c_str());
}

// Every string of a block, into buffers of exactly the capacity given, in both forms.
void LoadStringsOfBlock(HINSTANCE instance, WORD block) {
    if (block == 0) return;
    for (UINT id = (block - 1u) * 16u; id < block * 16u; ++id) {
        const char16_t* direct = nullptr;
        int length = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&direct), 0);
        Check(length >= 0, "a string's length is not negative");
        if (length > 0) {
            Check(direct != nullptr, "the read-only form gives the string");
            unsigned sum = 0;
            for (int i = 0; i < length; ++i) sum += direct[i];  // each unit lies inside the resource
            (void)sum;
        }
        for (int capacity : {1, 2, 7, 40, 300}) {
            std::vector<char16_t> wide(static_cast<size_t>(capacity));
            int n = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(wide.data()), capacity);
            Check(n >= 0 && n < capacity, "a wide string fits its buffer");
            if (n > 0) Check(wide[static_cast<size_t>(n)] == 0, "a wide string is terminated");
            std::vector<char> ansi(static_cast<size_t>(capacity));
            n = LoadStringA(instance, id, ansi.data(), capacity);
            Check(n >= 0 && n < capacity, "an ANSI string fits its buffer");
            Check(ansi[static_cast<size_t>(n)] == 0, "an ANSI string is terminated");
        }
    }
}

void ReadDialog(const uint8_t* bytes, size_t size) {
    // A copy of exactly the record's size, so a read past it is caught.
    std::vector<uint8_t> copy(bytes, bytes + size);
    auto parsed = platform::user::dlg::ParseDialogTemplate(copy.data(), copy.size());
    if (!parsed) return;
    for (const auto& item : parsed->items) platform::user::dlg::ItemClassName(item.className);
}

void LoadAndFreeBitmap(HINSTANCE instance, LPCWSTR name, bool isOrdinal, const std::u16string& text) {
    std::string ansi = isOrdinal ? std::string() : platform::text::ToAnsi(text);
    HBITMAP bitmap = LoadBitmapA(instance, isOrdinal ? reinterpret_cast<LPCSTR>(name) : ansi.c_str());
    if (bitmap) Check(DeleteObject(bitmap) != 0, "a loaded bitmap can be deleted");
}

// An icon group as the About box and the dialog's icon control use it: loaded, drawn, let go.
void LoadAndDrawIcon(HINSTANCE instance, LPCWSTR name) {
    HICON icon = LoadIconW(instance, name);
    if (!icon) return;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(40, 40, 1, 32, nullptr);
    HGDIOBJ kept = SelectObject(dc, target);
    DrawIcon(dc, 4, -3, icon);
    SelectObject(dc, kept);
    DeleteObject(target);
    DeleteDC(dc);
    DestroyIcon(icon);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size);
    const size_t objectsBefore = PlatformLiveGdiObjects();
    PlatformRegisterResources(image.data(), image.size());
    // The registration keeps its own copy: the image may go away.
    std::fill(image.begin(), image.end(), 0xA5);
    HINSTANCE instance = GetModuleHandleW(nullptr);

    std::vector<Record> records;
    const bool wellFormed = Walk(data, size, records);
    for (size_t i = 0; wellFormed && i < records.size(); ++i) {
        const Record& r = records[i];
        if (!Nameable(r.typeIsOrdinal, r.typeOrdinal, r.typeName) || !Nameable(r.nameIsOrdinal, r.nameOrdinal, r.nameText)) {
            continue;
        }
        // A lookup finds the first record of that type and name.
        size_t first = i;
        for (size_t j = 0; j < i; ++j) {
            const Record& e = records[j];
            if (SameId(e.typeIsOrdinal, e.typeOrdinal, e.typeName, r.typeIsOrdinal, r.typeOrdinal, r.typeName) &&
                SameId(e.nameIsOrdinal, e.nameOrdinal, e.nameText, r.nameIsOrdinal, r.nameOrdinal, r.nameText)) {
                first = j;
                break;
            }
        }
        if (first != i) continue;
        const uint8_t* found = nullptr;
        size_t foundSize = 0;
        LPCWSTR type = AsId(r.typeIsOrdinal, r.typeOrdinal, r.typeName);
        LPCWSTR name = AsId(r.nameIsOrdinal, r.nameOrdinal, r.nameText);
        Check(res::FindResourceBytes(instance, type, name, &found, &foundSize), "a record of a sound image is found");
        Check(foundSize == r.dataSize && (r.dataSize == 0 || std::memcmp(found, data + r.dataOffset, r.dataSize) == 0),
              "a record gives its own bytes");
        Check(FindResourceW(instance, name, type) != nullptr, "FindResourceW finds it too");
        if (!r.typeIsOrdinal) continue;
        switch (r.typeOrdinal) {
        case res::kString:
            if (r.nameIsOrdinal) LoadStringsOfBlock(instance, r.nameOrdinal);
            break;
        case res::kDialog:
            ReadDialog(found, foundSize);
            break;
        case res::kBitmap:
            LoadAndFreeBitmap(instance, name, r.nameIsOrdinal, r.nameText);
            break;
        case res::kGroupIcon:
            LoadAndDrawIcon(instance, name);
            break;
        default:
            break;
        }
    }

    // What the shell and the savers ask for, found or not.
    for (UINT id : {1000u, 1001u, 1007u, 1009u}) {
        char text[40];
        LoadStringA(instance, id, text, sizeof text);
    }
    const uint8_t* dialog = nullptr;
    size_t dialogSize = 0;
    if (res::FindResourceBytes(instance, MAKEINTRESOURCEW(res::kDialog), MAKEINTRESOURCEW(2003), &dialog, &dialogSize)) {
        ReadDialog(dialog, dialogSize);
    }
    LoadAndDrawIcon(instance, MAKEINTRESOURCEW(100));
    for (const char* name : {"KOPARUDIB", "KOPARUMSK"}) {
        HBITMAP bitmap = LoadBitmapA(instance, name);
        if (bitmap) DeleteObject(bitmap);
    }
    Check(LoadBitmapA(reinterpret_cast<HINSTANCE>(uintptr_t{0x1234}), "KOPARUDIB") == nullptr,
          "an unknown module has no resources");

    PlatformRegisterResources(nullptr, 0);
    Check(PlatformLiveGdiObjects() == objectsBefore, "no GDI object is left");
    return 0;
}
