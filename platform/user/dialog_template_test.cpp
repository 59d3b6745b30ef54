/*
 * Checks the template parser on byte buffers built in memory, and the mapping from class fields to
 * class names. A small builder appends fields in stored order, and its padding has to be requested
 * before each item, as the parser expects it there. One complete template serves twice: it is read
 * back field by field, then cut at every shorter length to show that each cut is refused. Smaller
 * templates cover the missing font fields and single malformed spots.
 */
#include "platform/user/dialog_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::user::dlg {
namespace {

// Writes template bytes the way the resource compiler lays them out.
class TemplateBuilder {
public:
    // Low byte first, whatever the host's byte order: 0xABCD is stored as CD AB.
    TemplateBuilder& Word(WORD w) {
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
        return *this;
    }
    TemplateBuilder& Dword(DWORD d) { return Word(static_cast<WORD>(d & 0xFFFF)).Word(static_cast<WORD>(d >> 16)); }
    // An empty string writes only the zero word, the same bytes as an absent class or text field.
    TemplateBuilder& String(std::u16string_view s) {
        for (char16_t c : s) Word(c);
        return Word(0);
    }
    TemplateBuilder& Ordinal(WORD id) { return Word(0xFFFF).Word(id); }
    // Negative values keep their two's complement bits, so -111 is written as 0xFF91.
    TemplateBuilder& Rect(short x, short y, short cx, short cy) {
        return Word(static_cast<WORD>(x)).Word(static_cast<WORD>(y)).Word(static_cast<WORD>(cx)).Word(static_cast<WORD>(cy));
    }
    TemplateBuilder& Align() {
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        return *this;
    }
    std::vector<uint8_t> bytes;
};

// DS_SETFONT obliges a template with this style to carry a point size and a face name after the
// title.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// A dialog with a menu ordinal, a class name, a font and three items that exercise every form of
// the class and text fields, creation data and the padding between items.
std::vector<uint8_t> FullTemplate() {
    TemplateBuilder b;
    b.Dword(kDialogStyle).Dword(WS_EX_DLGMODALFRAME).Word(3).Rect(34, 32, 205, -111);
    b.Ordinal(7).String(u"MyDialogClass").String(u"設定").Word(8).String(u"System");
    b.Align().Dword(WS_CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON).Dword(0).Rect(128, 12, 55, 14).Word(1);
    b.Ordinal(0x0080).String(u"OK").Word(0);
    // The id 0xFFFF equals the ordinal marker on purpose: in the id field it has to be read as a
    // plain number.
    b.Align().Dword(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL).Dword(0).Rect(72, 8, 20, 12).Word(0xFFFF);
    b.String(u"EDIT").String(u"").Word(0);
    b.Align().Dword(WS_CHILD | SS_ICON).Dword(0).Rect(128, 56, 18, 20).Word(100);
    // The data size is 3, an odd count: the word 0xABCD gives CD AB, and the single byte pushed
    // below completes it.
    b.Ordinal(0x0082).Ordinal(100).Word(3).Word(0xABCD);
    b.bytes.push_back(0xEF);
    return b.bytes;
}

// These helpers leave the unused half at its default, because the defaulted comparison covers
// kind, ordinal and name together. The parser must therefore reset the half it does not fill.
NameOrOrdinal Ordinal(WORD id) { return {NameOrOrdinal::Kind::Ordinal, id, {}}; }
NameOrOrdinal Name(std::u16string s) { return {NameOrOrdinal::Kind::Name, 0, std::move(s)}; }

TEST(DialogTemplate, ReadsEveryFieldOfTheDialogAndItsItems) {
    std::vector<uint8_t> bytes = FullTemplate();
    auto parsed = ParseDialogTemplate(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->style, static_cast<DWORD>(kDialogStyle));
    EXPECT_EQ(parsed->exStyle, static_cast<DWORD>(WS_EX_DLGMODALFRAME));
    EXPECT_EQ(parsed->x, 34);
    EXPECT_EQ(parsed->y, 32);
    EXPECT_EQ(parsed->cx, 205);
    EXPECT_EQ(parsed->cy, -111);
    EXPECT_EQ(parsed->menu, Ordinal(7));
    EXPECT_EQ(parsed->className, Name(u"MyDialogClass"));
    EXPECT_EQ(parsed->title, u"設定");
    EXPECT_EQ(parsed->pointSize, 8);
    EXPECT_EQ(parsed->faceName, u"System");
    // Asserts instead of expecting, since the items are indexed below.
    ASSERT_EQ(parsed->items.size(), 3u);

    const DialogItemTemplate& button = parsed->items[0];
    EXPECT_EQ(button.style, static_cast<DWORD>(WS_CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON));
    EXPECT_EQ(button.id, 1);
    EXPECT_EQ(button.x, 128);
    EXPECT_EQ(button.cy, 14);
    EXPECT_EQ(button.className, Ordinal(0x0080));
    EXPECT_EQ(button.text, Name(u"OK"));
    EXPECT_TRUE(button.creationData.empty());

    const DialogItemTemplate& edit = parsed->items[1];
    EXPECT_EQ(edit.id, 0xFFFF);
    EXPECT_EQ(edit.className, Name(u"EDIT"));
    // The builder wrote an empty string here, which reads back as no text at all.
    EXPECT_EQ(edit.text.kind, NameOrOrdinal::Kind::None);
    EXPECT_EQ(edit.cx, 20);

    const DialogItemTemplate& icon = parsed->items[2];
    EXPECT_EQ(icon.style, static_cast<DWORD>(WS_CHILD | SS_ICON));
    EXPECT_EQ(icon.className, Ordinal(0x0082));
    EXPECT_EQ(icon.text, Ordinal(100));
    EXPECT_EQ(icon.creationData, (std::vector<uint8_t>{0xCD, 0xAB, 0xEF}));
}

TEST(DialogTemplate, WithoutSetFontThereAreNoFontFields) {
    TemplateBuilder b;
    b.Dword(WS_POPUP).Dword(0).Word(1).Rect(0, 0, 10, 10).Word(0).Word(0).String(u"T");
    // Were a point size read here, the item would start two bytes late.
    b.Align().Dword(WS_CHILD).Dword(0).Rect(1, 2, 3, 4).Word(42).Ordinal(0x0081).String(u"x").Word(0);
    auto parsed = ParseDialogTemplate(b.bytes.data(), b.bytes.size());
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->menu.kind, NameOrOrdinal::Kind::None);
    EXPECT_EQ(parsed->className.kind, NameOrOrdinal::Kind::None);
    EXPECT_EQ(parsed->pointSize, 0);
    EXPECT_TRUE(parsed->faceName.empty());
    ASSERT_EQ(parsed->items.size(), 1u);
    EXPECT_EQ(parsed->items[0].id, 42);
    EXPECT_EQ(parsed->items[0].text, Name(u"x"));
}

// Works because the full template ends exactly with its last creation data byte, so that even the
// longest cut loses a byte the parser needs.
TEST(DialogTemplate, EveryTruncationFails) {
    std::vector<uint8_t> bytes = FullTemplate();
    for (size_t size = 0; size < bytes.size(); ++size) {
        // The prefix gets a buffer of its own, so a read beyond its size would leave the vector
        // and not quietly land on the remaining template bytes.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(ParseDialogTemplate(cut.data(), cut.size()).has_value()) << "size " << size;
    }
}

TEST(DialogTemplate, MalformedTemplatesFail) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    TemplateBuilder extended;
    // Only the signature check refuses this one. Read as a classic template, the same bytes would
    // give no items and a title of two characters, and the parse would succeed.
    extended.Dword(0xFFFF0001u).Dword(0).Dword(0).Dword(0).Word(0).Rect(0, 0, 1, 1).Word(0).Word(0).Word(0);
    TemplateBuilder manyItems;
    // Promises 65535 items in a 24-byte buffer. The parser reserves room for min(65535, 24 / 18) =
    // 1 item and then fails on reading the first.
    manyItems.Dword(WS_POPUP).Dword(0).Word(0xFFFF).Rect(0, 0, 1, 1).Word(0).Word(0).Word(0);
    TemplateBuilder unterminatedTitle;
    unterminatedTitle.Dword(WS_POPUP).Dword(0).Word(0).Rect(0, 0, 1, 1).Word(0).Word(0).Word('A').Word('B');
    TemplateBuilder ordinalWithoutValue;
    // The buffer ends right after the marker, so the menu's ordinal itself cannot be read.
    ordinalWithoutValue.Dword(WS_POPUP).Dword(0).Word(0).Rect(0, 0, 1, 1).Word(0xFFFF);
    TemplateBuilder dataPastEnd;
    dataPastEnd.Dword(WS_POPUP).Dword(0).Word(1).Rect(0, 0, 1, 1).Word(0).Word(0).Word(0);
    // The item declares 200 bytes of creation data but only two follow.
    dataPastEnd.Align().Dword(WS_CHILD).Dword(0).Rect(0, 0, 1, 1).Word(1).Ordinal(0x80).Word(0).Word(200).Word(0);
    const Case cases[] = {
        {"null-sized", {}},
        {"extended form", extended.bytes},
        {"more items than bytes", manyItems.bytes},
        {"title without terminator", unterminatedTitle.bytes},
        {"ordinal without its value", ordinalWithoutValue.bytes},
        {"creation data past the end", dataPastEnd.bytes},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ParseDialogTemplate(c.bytes.data(), c.bytes.size()).has_value()) << c.what;
    }
    // The size is nonzero here, so the null pointer has to be caught before the first read.
    EXPECT_FALSE(ParseDialogTemplate(nullptr, 100).has_value());
}

TEST(DialogTemplate, ItemClassNames) {
    struct Case {
        NameOrOrdinal field;
        std::u16string expected;
    };
    // 0x0086 lies just past the last known ordinal. It gives an empty name, as does a field that
    // holds nothing, while a string comes back unchanged.
    const Case cases[] = {
        {Ordinal(0x0080), u"BUTTON"},  {Ordinal(0x0081), u"EDIT"}, {Ordinal(0x0082), u"STATIC"},
        {Ordinal(0x0083), u"LISTBOX"}, {Ordinal(0x0084), u"SCROLLBAR"}, {Ordinal(0x0085), u"COMBOBOX"},
        {Ordinal(0x0086), u""},        {Name(u"Custom"), u"Custom"}, {NameOrOrdinal{}, u""},
    };
    for (const Case& c : cases) EXPECT_TRUE(ItemClassName(c.field) == c.expected) << c.field.ordinal;
}

}  // namespace
}  // namespace platform::user::dlg
