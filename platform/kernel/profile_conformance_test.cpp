// The private-profile functions on real files in the Windows directory: how values read back,
// how names are matched, and what a write does to the file around the line it changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr const char* kFile = "koparu_profile_test.ini";

#ifndef _WIN32
// Natively the Windows directory follows XDG_CONFIG_HOME: point it at a folder of the test's own
// before anything asks for it.
class ConfigHome : public testing::Environment {
public:
    void SetUp() override {
        char pattern[] = "/tmp/koparu-profile-XXXXXX";
        const char* dir = mkdtemp(pattern);
        ASSERT_NE(dir, nullptr);
        folder_ = dir;
        setenv("XDG_CONFIG_HOME", dir, 1);
    }
    void TearDown() override {
        std::string command = "rm -rf '" + folder_ + "'";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << folder_;
    }

private:
    std::string folder_;
};
const testing::Environment* const kConfigHome = testing::AddGlobalTestEnvironment(new ConfigHome);
#endif

// Japanese keys and sections only mean CP932 where the ANSI code page is 932: always natively,
// under Wine only in a Japanese locale.
bool AnsiIsCp932() {
#ifdef _WIN32
    return GetACP() == 932;
#else
    return true;
#endif
}

#ifdef _WIN32
constexpr char kSeparator[] = "\\";
#else
constexpr char kSeparator[] = "/";
#endif

std::string InWindowsDirectory(const std::string& name) {
    char dir[260] = {};
    UINT n = GetWindowsDirectoryA(dir, sizeof dir);
    EXPECT_GT(n, 0u);
    return std::string(dir) + kSeparator + name;
}

std::string ProfilePath() { return InWindowsDirectory(kFile); }

void PutFile(const std::string& bytes) {
    FILE* f = std::fopen(ProfilePath().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

std::string FileBytes() {
    FILE* f = std::fopen(ProfilePath().c_str(), "rb");
    if (!f) return "<missing>";
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
    return out;
}

class Profile : public testing::Test {
protected:
    void SetUp() override { std::remove(ProfilePath().c_str()); }
    void TearDown() override { std::remove(ProfilePath().c_str()); }

    static int ReadInt(const char* section, const char* key, int fallback = 77) {
        return static_cast<int>(GetPrivateProfileIntA(section, key, fallback, kFile));
    }
    static std::string ReadString(const char* section, const char* key, const char* fallback = "DEF") {
        char buffer[128];
        DWORD n = GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, kFile);
        return std::string(buffer, n);
    }
};

TEST_F(Profile, ValueTextsReadBackAsTheirThirtyTwoBits) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        // What WriteProfileInt writes: unsigned decimal of the 32 bits.
        {"0", 0}, {"4294967291", -5}, {"4294967295", -1}, {"2147483648", INT32_MIN}, {"123", 123},
        // Texts it never writes, read as the platform reads them.
        {" 12", 12}, {"+7", 7}, {"-3", -3}, {"12abc", 12}, {"abc", 0}, {"", 77},
        {"4294967296", 0}, {"99999999999", 1215752191}, {"0x10", 16}, {"  -0", 0},
        {"0X1f", 0}, {"0o17", 15}, {"0b101", 5}, {"012", 12}, {"- 5", 0}, {"+-3", 0}, {"1 2", 1},
        {"\"5\"", 5}, {"'9'", 9}, {"\t7\t", 7}, {"-4294967295", 1},
        // Only the first 29 characters are read.
        {"12345678901234567890123456789012345", 1849262357},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WritePrivateProfileStringA("Numbers", "value", c.text, kFile)) << c.text;
        EXPECT_EQ(ReadInt("Numbers", "value"), c.expected) << "text [" << c.text << "]";
    }
}

TEST_F(Profile, MissingFileSectionOrKeyGivesTheDefault) {
    EXPECT_EQ(ReadInt("ScreenSaver.KOPARU3", "PWProtected", -9), -9);  // no file
    EXPECT_EQ(ReadString("ScreenSaver.KOPARU3", "PWProtected", "fallback  "), "fallback");
    ASSERT_TRUE(WritePrivateProfileStringA("ScreenSaver.KOPARU3", "PWProtected", "1", kFile));
    EXPECT_EQ(ReadInt("ScreenSaver.KOPARU3", "PWProtected", -9), 1);
    EXPECT_EQ(ReadInt("ScreenSaver.KOPARU3", "other", -9), -9);
    EXPECT_EQ(ReadInt("ScreenSaver.KOPARUII", "PWProtected", 12345), 12345);
    EXPECT_EQ(ReadString("ScreenSaver.KOPARUII", "PWProtected", nullptr), "");
}

TEST_F(Profile, SectionsAndKeysMatchWhateverTheirCase) {
    PutFile("[ScreenSaver.KOPARU3]\r\nPWProtected=1\r\n[ Spaced ]\r\n  key  =  2  \r\n");
    EXPECT_EQ(ReadInt("screensaver.koparu3", "pwprotected"), 1);
    EXPECT_EQ(ReadInt("SCREENSAVER.KOPARU3", "PWPROTECTED"), 1);
    EXPECT_EQ(ReadInt("spaced", "KEY"), 2);
    EXPECT_EQ(ReadString("Spaced", "key"), "2");
    // A write under another spelling replaces the entry and keeps the file's spelling.
    ASSERT_TRUE(WritePrivateProfileStringA("SCREENSAVER.koparu3", "pwPROTECTED", "0", kFile));
    EXPECT_EQ(FileBytes().substr(0, 38), std::string("[ScreenSaver.KOPARU3]\r\nPWProtected=0\r\n"));
}

TEST_F(Profile, JapaneseNamesAreComparedAsCharactersNotBytes) {
    if (!AnsiIsCp932()) GTEST_SKIP() << "the ANSI code page is not 932";
    struct Case {
        const char* key;
        const char* value;
    };
    // Pairs whose second bytes differ only as an ASCII letter's case would: ア (83 41) and
    // ヂ (83 61), ス (83 58) and ベ (83 78); and ー (81 5B), ゾ (83 5D), whose second bytes are
    // brackets.
    const Case keys[] = {
        {"\x83\x41", "1"}, {"\x83\x61", "2"}, {"\x83\x58", "3"}, {"\x83\x78", "4"},
        {"\x83\x52\x83\x70\x83\x8B\x81\x5B\x82\xCC\x91\xAC\x93\x78", "5"},  // コパルーの速度
    };
    for (const Case& k : keys) ASSERT_TRUE(WritePrivateProfileStringA("\x83\x5D\x81\x5B", k.key, k.value, kFile));
    for (const Case& k : keys) EXPECT_EQ(ReadString("\x83\x5D\x81\x5B", k.key), k.value) << k.value;
    // The section ゾー is its own name: its bracket-like second bytes end nothing.
    EXPECT_EQ(ReadInt("\x83\x5D", "\x83\x41"), 77);
    ASSERT_TRUE(WritePrivateProfileStringA("\x83\x5D", "\x83\x41", "6", kFile));
    EXPECT_EQ(ReadInt("\x83\x5D", "\x83\x41"), 6);
    EXPECT_EQ(ReadInt("\x83\x5D\x81\x5B", "\x83\x41"), 1);
}

#ifndef _WIN32
// Full-width Latin letters fold like ASCII ones. Wine compares them exactly; we follow the
// platform's own case folding, which maps Ａ and ａ to one letter.
TEST_F(Profile, FullWidthLettersMatchWhateverTheirCase) {
    ASSERT_TRUE(WritePrivateProfileStringA("S", "\x82\x60\x82\x61", "4", kFile));  // ＡＢ
    EXPECT_EQ(ReadInt("S", "\x82\x81\x82\x82"), 4);                               // ａｂ
    EXPECT_EQ(ReadInt("s", "\x82\x60\x82\x82"), 4);                               // Ａｂ
}
#endif

// Edits of a file as the platform writes it (CRLF, no blank lines): the whole result is known.
TEST_F(Profile, WritesEditOnlyTheirSection) {
    const std::string fixture = "[One]\r\nalpha=1\r\nbeta=2\r\n[Two]\r\ngamma=3\r\n";
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    };
    const Case cases[] = {
        {"replace", "One", "beta", "9", "[One]\r\nalpha=1\r\nbeta=9\r\n[Two]\r\ngamma=3\r\n"},
        {"add at section end", "One", "delta", "4", "[One]\r\nalpha=1\r\nbeta=2\r\ndelta=4\r\n[Two]\r\ngamma=3\r\n"},
        {"add to last section", "Two", "eps", "5", "[One]\r\nalpha=1\r\nbeta=2\r\n[Two]\r\ngamma=3\r\neps=5\r\n"},
        {"new section at file end", "Three", "k", "6",
         "[One]\r\nalpha=1\r\nbeta=2\r\n[Two]\r\ngamma=3\r\n[Three]\r\nk=6\r\n"},
        {"null value deletes the key", "One", "alpha", nullptr, "[One]\r\nbeta=2\r\n[Two]\r\ngamma=3\r\n"},
        {"null key deletes the section", "One", nullptr, nullptr, "[Two]\r\ngamma=3\r\n"},
        {"deleting a missing key", "One", "zeta", nullptr, fixture},
        {"empty value", "Two", "gamma", "", "[One]\r\nalpha=1\r\nbeta=2\r\n[Two]\r\ngamma=\r\n"},
    };
    for (const Case& c : cases) {
        PutFile(fixture);
        EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, kFile)) << c.what;
        EXPECT_EQ(FileBytes(), c.expected) << c.what;
    }
    std::remove(ProfilePath().c_str());
    ASSERT_TRUE(WritePrivateProfileStringA("ScreenSaver.KOPARU2", "PWProtected", "0", kFile));
    EXPECT_EQ(FileBytes(), "[ScreenSaver.KOPARU2]\r\nPWProtected=0\r\n");
}

TEST_F(Profile, AWriteKeepsCommentsOtherSectionsAndForeignBytes) {
    // 0xFD 0xFE are no CP932 text; a lead byte 0x83 before 'A' makes ア.
    const std::string fixture =
        "; top comment\r\n[One]\r\nalpha=1\r\n; inside\r\nbeta=2\r\n[Two]\r\nx=\x83\x41\xFD\xFE\r\ny=5\r\n";
    PutFile(fixture);
    ASSERT_TRUE(WritePrivateProfileStringA("One", "beta", "8", kFile));
    EXPECT_EQ(FileBytes(), "; top comment\r\n[One]\r\nalpha=1\r\n; inside\r\nbeta=8\r\n[Two]\r\nx=\x83\x41\xFD\xFE\r\ny=5\r\n");
    EXPECT_EQ(ReadInt("Two", "y"), 5);
}

#ifndef _WIN32
// Lines a write does not change stay byte for byte: blank lines, LF endings, blanks around '='
// and a file without a final line ending. (Wine rewrites the whole file in its own layout.)
TEST_F(Profile, UnchangedLinesStayByteForByte) {
    const std::string fixture =
        "; top comment\r\n[One]\r\nalpha = 1\r\n; inside\r\nbeta=2\r\n\r\n[Two]\nx=\x83\x41\xFD\xFE\n"
        "  y = 5  \n\n[Three]\r\ngamma=3";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    };
    const Case cases[] = {
        {"Two", "y", "6",
         "; top comment\r\n[One]\r\nalpha = 1\r\n; inside\r\nbeta=2\r\n\r\n[Two]\nx=\x83\x41\xFD\xFE\ny=6\n\n"
         "[Three]\r\ngamma=3"},
        {"One", "delta", "4",
         "; top comment\r\n[One]\r\nalpha = 1\r\n; inside\r\nbeta=2\r\ndelta=4\r\n\r\n[Two]\nx=\x83\x41\xFD\xFE\n"
         "  y = 5  \n\n[Three]\r\ngamma=3"},
        {"Three", "eps", "9",
         "; top comment\r\n[One]\r\nalpha = 1\r\n; inside\r\nbeta=2\r\n\r\n[Two]\nx=\x83\x41\xFD\xFE\n"
         "  y = 5  \n\n[Three]\r\ngamma=3\r\neps=9\r\n"},
        {"Four", "k", "1",
         "; top comment\r\n[One]\r\nalpha = 1\r\n; inside\r\nbeta=2\r\n\r\n[Two]\nx=\x83\x41\xFD\xFE\n"
         "  y = 5  \n\n[Three]\r\ngamma=3\r\n[Four]\r\nk=1\r\n"},
        {"Two", nullptr, nullptr, "; top comment\r\n[One]\r\nalpha = 1\r\n; inside\r\nbeta=2\r\n\r\n[Three]\r\ngamma=3"},
    };
    for (const Case& c : cases) {
        PutFile(fixture);
        EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, kFile));
        EXPECT_EQ(FileBytes(), c.expected) << c.section << " " << (c.key ? c.key : "(null)");
    }
    // An LF file gets LF lines.
    PutFile("[A]\nk=1\n");
    ASSERT_TRUE(WritePrivateProfileStringA("B", "m", "2", kFile));
    EXPECT_EQ(FileBytes(), "[A]\nk=1\n[B]\nm=2\n");
}
#endif

TEST_F(Profile, ComparisonsFollowThePlatformsReadingOfOddLines) {
    // The first of two same-named sections is the one read and written; a comment with '=' is a
    // key of its own.
    PutFile("[Sp]\r\nk1=5\r\n;c=6\r\nnoeq\r\n[SP]\r\nk2=7\r\n");
    EXPECT_EQ(ReadInt("Sp", "k1"), 5);
    EXPECT_EQ(ReadInt("Sp", ";c"), 6);
    EXPECT_EQ(ReadInt("Sp", "k2"), 77);
    EXPECT_EQ(ReadInt("Sp", "noeq"), 77);
    ASSERT_TRUE(WritePrivateProfileStringA("sp", "k2", "1", kFile));
    EXPECT_EQ(FileBytes(), "[Sp]\r\nk1=5\r\n;c=6\r\nnoeq\r\nk2=1\r\n[SP]\r\nk2=7\r\n");
}

// The section "" is the lines before the first header, and "" is a key like any other.
TEST_F(Profile, EmptyNamesAreTheLeadingLinesAndAKeyOfTheirOwn) {
    ASSERT_TRUE(WritePrivateProfileStringA("", "k", "1", kFile));
    EXPECT_EQ(FileBytes(), "k=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA("S", "", "2", kFile));
    EXPECT_EQ(FileBytes(), "k=1\r\n[S]\r\n=2\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA("", "m", "3", kFile));
    EXPECT_EQ(FileBytes(), "k=1\r\nm=3\r\n[S]\r\n=2\r\n");
    EXPECT_EQ(ReadInt("", "k"), 1);
    EXPECT_EQ(ReadInt("S", ""), 2);
    EXPECT_EQ(ReadInt("S", "k"), 77);
    EXPECT_EQ(ReadInt(" S ", "m"), 77);
}

TEST_F(Profile, StringsAreCutToTheBufferAndLoseTheirQuotes) {
    PutFile("[S]\r\nlong=abcdefghij\r\nquoted=\"q r\"\r\n");
    char buffer[5];
    EXPECT_EQ(GetPrivateProfileStringA("S", "long", "", buffer, sizeof buffer, kFile), 4u);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(ReadString("S", "quoted"), "q r");
    EXPECT_EQ(ReadString("S", "none", "dflt"), "dflt");
}

TEST_F(Profile, AValueCutToTheBufferKeepsNoHalfCharacter) {
    if (!AnsiIsCp932()) GTEST_SKIP() << "the ANSI code page is not 932";
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "a\x83\x70\x83\x58", kFile));  // aパス
    struct Case {
        DWORD size;
        DWORD returned;
        std::string whole;  // what reads as the text
    };
    const Case cases[] = {{1, 0, ""}, {2, 1, "a"}, {3, 2, "a"}, {4, 3, "a\x83\x70"}, {5, 4, "a\x83\x70"},
                          {6, 5, "a\x83\x70\x83\x58"}, {7, 5, "a\x83\x70\x83\x58"}};
    for (const char* fallbackKey : {"k", "none"}) {
        for (const Case& c : cases) {
            char buffer[16];
            std::memset(buffer, 'Z', sizeof buffer);
            DWORD n = GetPrivateProfileStringA("S", fallbackKey, "a\x83\x70\x83\x58", buffer, c.size, kFile);
            EXPECT_EQ(n, c.returned) << fallbackKey << " " << c.size;
            EXPECT_EQ(buffer[c.returned], 0) << fallbackKey << " " << c.size;
            EXPECT_EQ(std::string(buffer, c.whole.size()), c.whole) << fallbackKey << " " << c.size;
            // A halved character leaves no lead byte behind.
            EXPECT_NE(static_cast<unsigned char>(buffer[c.whole.size()]), 0x83) << fallbackKey << " " << c.size;
        }
    }
}

TEST_F(Profile, NullNamesListSectionsAndKeys) {
    PutFile("[One]\r\nalpha=1\r\nbeta=2\r\n[ Two ]\r\ngamma=3\r\n");
    struct Case {
        const char* section;
        DWORD size;
        DWORD returned;
        std::string bytes;  // through the returned count and the zeros after it
    };
    const Case cases[] = {
        {nullptr, 64, 8, std::string("One\0Two\0\0", 9)},
        {"one", 64, 11, std::string("alpha\0beta\0\0", 12)},
        {"Three", 64, 4, std::string("dflt\0", 5)},  // a missing section gives the default
        // Cut short: whole names only, and the size less two.
        {nullptr, 6, 4, std::string("One\0\0Z", 6)},
        {"One", 8, 6, std::string("alpha\0\0Z", 8)},
        {"One", 12, 10, std::string("alpha\0beta\0Z", 12)},  // the last byte is never used
        {"One", 13, 11, std::string("alpha\0beta\0\0Z", 13)},
    };
    for (const Case& c : cases) {
        char buffer[64];
        std::memset(buffer, 'Z', sizeof buffer);
        DWORD n = GetPrivateProfileStringA(c.section, nullptr, "dflt", buffer, c.size, kFile);
        EXPECT_EQ(n, c.returned) << (c.section ? c.section : "(sections)") << " " << c.size;
        EXPECT_EQ(std::string(buffer, c.bytes.size()), c.bytes) << (c.section ? c.section : "(sections)") << " " << c.size;
    }
    std::remove(ProfilePath().c_str());
    char buffer[16];
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "dflt", buffer, sizeof buffer, kFile), 0u);
    EXPECT_EQ(std::string(buffer, 2), std::string("\0Z", 2));
    EXPECT_EQ(GetPrivateProfileStringA("One", nullptr, "dflt", buffer, sizeof buffer, kFile), 4u);
    EXPECT_STREQ(buffer, "dflt");
}

void MakeReadOnly(const std::string& path, bool readOnly) {
#ifdef _WIN32
    _chmod(path.c_str(), readOnly ? _S_IREAD : _S_IREAD | _S_IWRITE);
#else
    chmod(path.c_str(), readOnly ? 0444 : 0644);
#endif
}

void MakeFolder(const std::string& path) {
#ifdef _WIN32
    ASSERT_EQ(_mkdir(path.c_str()), 0);
#else
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
#endif
}

// A write that cannot be done fails and says why.
TEST_F(Profile, AWriteIntoAMissingFolderOrOverAFolderSaysWhy) {
    const std::string missing = InWindowsDirectory(std::string("koparu-no-such-folder") + kSeparator + kFile);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "2", missing.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    const std::string folder = InWindowsDirectory("koparu-folder.ini");
    rmdir(folder.c_str());  // left by an earlier run that stopped here
    MakeFolder(folder);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "2", folder.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    rmdir(folder.c_str());
}

TEST_F(Profile, AReadOnlyFileRefusesTheWriteAndKeepsItsBytes) {
    const std::string old = "[S]\r\nk=1\r\n";
    PutFile(old);
    MakeReadOnly(ProfilePath(), true);
    // Root may write a read-only file (natively, and under Wine run by root); the platform's own
    // tests make this case as another user.
    if (FILE* writable = std::fopen(ProfilePath().c_str(), "r+b")) {
        std::fclose(writable);
        MakeReadOnly(ProfilePath(), false);
        GTEST_SKIP() << "this user may write a read-only file";
    }
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "2", kFile));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    MakeReadOnly(ProfilePath(), false);
    EXPECT_EQ(FileBytes(), old);
}

TEST(WindowsDirectory, ReportsItsLengthAndTheSizeItNeeds) {
    char dir[260] = {};
    UINT n = GetWindowsDirectoryA(dir, sizeof dir);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(n, std::string(dir).size());
    char small[2] = {'x', 'x'};
    EXPECT_EQ(GetWindowsDirectoryA(small, sizeof small), n + 1);
}

}  // namespace
