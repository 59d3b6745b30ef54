// The reader's index and the writer's scan against the line-by-line Document on files with every kind of odd line: both
// find the same sections, list the same keys and give the same values, whatever the spelling of
// the names asked for.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/kernel/profile_index.h"
#include "tests/support/profile_agreement.h"
#include "tests/support/profile_document.h"

namespace {

namespace profile = platform::kernel::profile;

// The names a file holds, the same with ASCII letters in the other case (which also changes
// CP932 trail bytes that look like letters, giving other characters), and names it lacks.
std::vector<std::string> ProbeNames(const profile::Document& doc) {
    std::vector<std::string> names = {"", " ", "missing", "\x83\x41", "[S]"};
    for (const profile::Line& line : doc.lines) {
        if (line.kind == profile::LineKind::Other) continue;
        std::string upper = line.nameBytes, lower = line.nameBytes;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names.insert(names.end(), {line.nameBytes, upper, lower, " " + line.nameBytes + "\t"});
    }
    return names;
}

TEST(ProfileIndex, AnswersEveryLookupAsTheDocumentDoes) {
    const std::string files[] = {
        "",
        "k=1",
        "[S]\r\nk=1\r\n",
        "[S]\nk=1\n[T]\nk=2",  // LF endings, no final ending
        "top=0\r\n; note=1\r\n\r\n[S]\r\nk=1\r\n",  // leading lines, a comment that is a key
        "[Sp]\r\nk1=5\r\n[SP]\r\nk2=7\r\n[sp]\r\nk1=9\r\n",  // the first of three spellings
        "[S]\r\nk=1\r\nK=2\r\n k = 3 \r\n",  // the first of a key's spellings
        "[ Spaced ]\r\n  key  =  \"2\"  \r\n[]\r\n=empty key\r\n[ ]\r\nx=1\r\n",
        "[open\r\nk=1\r\n[S] trailing\r\nk=2\r\n [ indented ]\r\nk=3\r\n",  // not a header, then headers
        "noeq\r\n[S]\r\nnoeq\r\nk==1\r\n=\r\n",
        // ゾ (83 5D) holds a ']' byte; ア (83 41) and ヂ (83 61) differ as 'A' and 'a' would; ー (81 5B).
        "[\x83\x5D]\r\n\x83\x41=1\r\n\x83\x61=2\r\n[\x83\x5D\x81\x5B]\r\n\x83\x41=3\r\n",
        // Bytes that are no CP932 text, a lead byte at the end of a name, a lone lead byte at the
        // end of the file.
        "[\xFD\xFE]\r\n\x80=1\r\n[a\x83]\r\nk\x83=2\r\n\x83",
        // Full-width Ａ and ａ, Greek, Cyrillic and Latin-1 letters in both cases.
        "[\x82\x60]\r\n\x83\x9F=1\r\n[\x82\x81]\r\n\x84\x40=2\r\n\x84\x70=3\r\n[\xC0]\r\nk=4\r\n",
        std::string("[a\0b]\r\nk\0=1\r\n[a]\r\n", 19),  // zero bytes
        "\r\r\n[S]\r\r\nk=1\r\r\n\n\n",
    };
    for (const std::string& file : files) {
        const profile::Document doc = profile::Parse(file);
        const profile::Index index(file);
        const std::vector<std::string> names = ProbeNames(doc);
        for (const std::string& section : names) {
            for (const std::string& key : names) {
                EXPECT_EQ(IndexDisagreement(doc, index, section, key), "")
                    << "file [" << file << "] section [" << section << "] key [" << key << "]";
            }
        }
    }
}

// Many sections fill the index's table, and every name comes twice: each is found, and always
// its first section.
TEST(ProfileIndex, FindsTheFirstOfManySections) {
    constexpr int kSections = 100000;
    std::string file;
    for (const char* spelling : {"P", "p"}) {
        for (int i = 0; i < kSections; ++i) file += "[" + std::string(spelling) + std::to_string(i) + "]\r\nk=" + spelling + "\r\n";
    }
    const profile::Index index(file);
    ASSERT_EQ(index.SectionCount(), 2u * kSections);
    for (int i : {0, 1, 7, 4242, kSections - 1}) {
        std::string_view body, value;
        ASSERT_TRUE(index.FindSection("p" + std::to_string(i), body)) << i;
        ASSERT_TRUE(profile::FindEntry(body, "K", value)) << i;
        EXPECT_EQ(value, "P") << i;
    }
    std::string_view body;
    EXPECT_FALSE(index.FindSection("P" + std::to_string(kSections), body));
}

}  // namespace
