// Code page 932 and UTF-8 conversions, and the case folding used for names.
#include "platform/kernel/codepage.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::text;

TEST(CodePage932, DecodesSingleAndDoubleByteCharacters) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"abc[]=", u"abc[]="},
        {"\x83\x41\x83\x61", u"\u30A2\u30C2"},        // ア, ヂ: second bytes 'A' and 'a'
        {"\x83\x5D\x81\x5B", u"\u30BE\u30FC"},        // ゾー: second bytes ']' and '['
        {"\xB1\xDF", u"\uFF71\uFF9F"},                // half-width katakana are single bytes
        {"\x5C\x7E", u"\\~"},
        {"\x87\x54\xFA\x40", u"\u2160\u2170"},        // NEC and IBM extensions
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        // Bytes iconv leaves out, as the platform's table has them.
        {"\x80\xA0\xFD\xFE\xFF", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
        // Not CP932: each undecodable character is U+30FB, and a lead byte takes the byte after
        // it whatever that is.
        {"\x85\x40", u"\u30FB"},
        {"\x83", u"\u30FB"},
        {"\x83=1", u"\u30FB" "1"},
    };
    for (const Case& c : cases) EXPECT_EQ(FromAnsi(c.bytes), c.text) << c.bytes;
}

TEST(CodePage932, EncodesAsThePlatformDoes) {
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"PWProtected", "PWProtected"},
        {u"コパルーの速度", "\x83\x52\x83\x70\x83\x8B\x81\x5B\x82\xCC\x91\xAC\x93\x78"},
        {u"\uFF71", "\xB1"},
        {u"\u2252", "\x81\xE0"},   // in two rows of the table: the standard one wins
        {u"\u2170", "\xFA\x40"},   // the IBM extension wins over NEC's copy
        {u"\u20AC\u00E9", "??"},   // not in the code page
        {u"\U0001F600", "??"},     // a surrogate pair is two unknown units
        {u"\uF8F0\uF8F3", "\xA0\xFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToAnsi(c.text), c.bytes);
}

TEST(CodePage932, EveryDoubleByteCharacterRoundTrips) {
    int characters = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            std::u16string text = FromAnsi(bytes);
            ASSERT_EQ(text.size(), 1u) << std::hex << lead << " " << trail;
            if (text[0] == u'\u30FB' && bytes != "\x81\x45") continue;  // undefined, or ・ itself
            ++characters;
            EXPECT_EQ(FromAnsi(ToAnsi(text)), text) << std::hex << lead << " " << trail;
        }
    }
    EXPECT_GT(characters, 7000);
}

TEST(CodePage932, LeadBytes) {
    for (int b = 0; b < 256; ++b) {
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(b)), lead) << b;
    }
}

TEST(Utf8, RoundTripsAndReplacesBrokenSequences) {
    const std::u16string text = u"a\u00E9\u65E5\U0001F600";
    EXPECT_EQ(ToUtf8(text), "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80");
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const Case broken[] = {
        {"\xC3", u"\uFFFD"},                 // cut short
        {"\xC0\xAF", u"\uFFFD"},             // overlong
        {"\xED\xA0\x80", u"\uFFFD"},         // a surrogate
        {"\xFF" "a", u"\uFFFD" "a"},
        {"\xE6\x97" "a", u"\uFFFD" "a"},
    };
    for (const Case& c : broken) EXPECT_EQ(FromUtf8(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(ToUtf8(u"\xD800" "a"), "\xEF\xBF\xBD" "a");  // a lone surrogate
}

TEST(NameFolding, FoldsLettersOfEveryCaseTheCodePageHolds) {
    struct Case {
        char16_t lower, upper;
    };
    const Case letters[] = {
        {u'a', u'A'}, {u'z', u'Z'}, {u'\uFF41', u'\uFF21'}, {u'\uFF5A', u'\uFF3A'},  // full-width
        {u'\u00E4', u'\u00C4'}, {u'\u03B1', u'\u0391'}, {u'\u03C2', u'\u03A3'},       // Latin-1, Greek
        {u'\u044F', u'\u042F'}, {u'\u0451', u'\u0401'},                               // Cyrillic
    };
    for (const Case& c : letters) {
        EXPECT_EQ(FoldCase(c.lower), FoldCase(c.upper)) << std::hex << static_cast<int>(c.lower);
        EXPECT_EQ(FoldCase(c.upper), c.upper) << std::hex << static_cast<int>(c.upper);
    }
    for (char16_t same : {u'[', u'@', u'`', u'{', u'\u00F7', u'\u30A2', u'\u30C2', u'\uFF20', u'\uFF5B'}) {
        EXPECT_EQ(FoldCase(same), same) << std::hex << static_cast<int>(same);
    }
    EXPECT_TRUE(EqualsIgnoreCase(u"ScreenSaver.KOPARU3", u"screensaver.koparu3"));
    EXPECT_TRUE(EqualsIgnoreCase(u"\uFF2B\uFF4F", u"\uFF4B\uFF2F"));
    EXPECT_FALSE(EqualsIgnoreCase(u"\u30A2", u"\u30C2"));
    EXPECT_FALSE(EqualsIgnoreCase(u"abc", u"abcd"));
}

}  // namespace
