// A mapped profile that another program cuts short in place while it is read: the reader goes on
// over zeros and ends no process, and a write made from it replaces nothing. A bus error that is
// none of a profile's still ends the process as it would without the guard.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/kernel/profile_cache.h"
#include "platform/kernel/profile_file.h"
#include "platform/kernel/profile_index.h"
#include "platform/kernel/profile_mapping.h"
#include "platform/win32.h"
#include "tests/support/profile_agreement.h"
#include "tests/support/profile_document.h"

namespace {

namespace profile = platform::kernel::profile;

class ProfileMapping : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "koparu-profile-mapping-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = folder_ + "/control.ini";
    }
    void TearDown() override {
        profile::ForgetIndexedFiles();
        std::string command = "rm -rf '" + folder_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A section, then lines of 'x' enough for several pages.
    static std::string Profile() { return "[S]\r\nk=1\r\n" + std::string(5 * 4096, 'x') + "\r\n"; }

    std::string folder_, path_;
};

TEST_F(ProfileMapping, BytesCutOffWhileMappedReadAsZeros) {
    const std::string bytes = Profile();
    for (const off_t cutTo : {off_t{0}, off_t{100}, off_t{4096}, off_t{4096 + 1}, off_t{3 * 4096 - 1}}) {
        Write(path_, bytes);
        const auto file = profile::MapFile(path_);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(truncate(path_.c_str(), cutTo), 0);
        const std::string_view mapped = file->Bytes();
        // Whole pages that still hold the file's bytes keep them; from the first page that is
        // gone, zeros.
        const size_t kept = static_cast<size_t>(cutTo) & ~size_t{4095};
        size_t zeros = 0;
        for (char c : mapped.substr(kept)) zeros += c == 0;
        EXPECT_EQ(mapped.substr(0, kept), std::string_view(bytes).substr(0, kept)) << "cut to " << cutTo;
        EXPECT_GE(zeros, mapped.size() - static_cast<size_t>(cutTo)) << "cut to " << cutTo;
        EXPECT_TRUE(file->Lost()) << "cut to " << cutTo;
    }
    Write(path_, bytes);
    const auto whole = profile::MapFile(path_);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->Bytes(), bytes);
    EXPECT_FALSE(whole->Lost());
}

TEST_F(ProfileMapping, AReadersCopyCutShortIsReadOn) {
    Write(path_, Profile());
    const auto index = profile::ReadIndexed(path_);
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(truncate(path_.c_str(), 6), 0);
    std::string_view value;
    EXPECT_FALSE(index->FindValue("S", "missing", value));  // a pass over every line of the section
    // The next read sees the file as it is now.
    EXPECT_EQ(GetPrivateProfileIntA("S", "k", -1, path_.c_str()), static_cast<UINT>(-1));
}

TEST_F(ProfileMapping, AWriteFromACopyCutShortReplacesNothing) {
    const std::string target = folder_ + "/target.ini";
    // Smaller than a block the write looks into before writing it, and larger.
    for (const std::string& source : {Profile(), Profile() + std::string(2 << 20, 'z')}) {
        Write(path_, source);
        Write(target, "[T]\r\nold=1\r\n");
        const auto file = profile::MapFile(path_);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(truncate(path_.c_str(), 0), 0);
        EXPECT_NE(profile::ReplaceFile(target, {file->Bytes(), "new=2\r\n"}, file.get()), 0);
        EXPECT_EQ(Contents(target), "[T]\r\nold=1\r\n");
        EXPECT_EQ(access((target + "." + std::to_string(getpid()) + ".new").c_str(), F_OK), -1);  // no temporary
    }
}

// Files with holes of several scan steps, so that the scans note plain stretches and later ones
// pass them: every answer is the one the bytes themselves give.
TEST_F(ProfileMapping, LookupsPastPlainStretchesAnswerAsTheBytesDo) {
    struct Case {
        const char* what;
        std::string before, inside, after;  // around a hole; `inside` lies in its middle
    };
    const Case cases[] = {
        {"an entry after the hole", "[S]\r\nk=1\r\n", "", "\r\nq=2\r\n"},
        {"the hole's line has its '=' after it, a section follows", "[S]\r\nk=1\r\n", "", "=3\r\n[T]\r\nk=4\r\n"},
        {"a lead byte after the hole takes the '='", "[S]\r\nx", "", "\x83=5\r\nk=1\r\n"},
        {"lines in the middle of the hole", "[S]\r\nk=1\r\n", "\nq=6\n[U]\nk=7\n", "\r\n"},
        {"an entry in the middle of the hole", "[S]\r\nk=1\r\n", "\r\nq=6\r\n", "\r\n"},
        {"an '=' in the middle of the hole's line", "[S]\r\nx", "=8", "\r\n"},
        {"a header whose ']' is past the hole", "[S", "", "]\r\nk=1\r\n[S]\r\nk=2\r\n"},
        {"a byte of 0x80 and over in the hole", "[S]\r\nk=1\r\n", "\x82\xA0", "=x\r\nk=3\r\n"},
    };
    const size_t hole = 3 * profile::kScanStep + 12345;
    for (const Case& c : cases) {
        std::string bytes = c.before + std::string(hole, '\0') + c.after;
        bytes.replace(c.before.size() + hole / 2, c.inside.size(), c.inside);
        // Written with holes, as a file system keeps a sparse file.
        const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const size_t middle = c.before.size() + hole / 2, end = c.before.size() + hole;
        ASSERT_EQ(pwrite(fd, c.before.data(), c.before.size(), 0), static_cast<ssize_t>(c.before.size()));
        ASSERT_EQ(pwrite(fd, c.inside.data(), c.inside.size(), middle), static_cast<ssize_t>(c.inside.size()));
        ASSERT_EQ(pwrite(fd, c.after.data(), c.after.size(), end), static_cast<ssize_t>(c.after.size()));
        close(fd);
        auto file = profile::MapFile(path_);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(file->Bytes(), bytes) << c.what;
        const profile::Document doc = profile::Parse(bytes);
        const profile::Index index(std::move(file));
        // The index's scan has noted the stretches: every lookup passes them.
        for (const char* section : {"S", "T", "U", "missing"}) {
            for (const char* key : {"k", "q", "x", "missing"}) {
                EXPECT_EQ(IndexDisagreement(doc, index, section, key), "") << c.what << ": [" << section << "] " << key;
            }
        }
    }
}

using ProfileMappingDeathTest = ProfileMapping;

// What a process the guard let through does: it goes on to exit with this code.
constexpr int kCarriedOn = 3;
bool EndedBeforeCarryingOn(int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != kCarriedOn; }

// The guard passes on what is not its own: a raised SIGBUS, and a fault in a mapping of a file
// that is not a profile's, still end the process.
TEST_F(ProfileMappingDeathTest, OtherBusErrorsStillEndTheProcess) {
    Write(path_, Profile());
    const auto file = profile::MapFile(path_);  // the guard is in place from the first mapping
    ASSERT_NE(file, nullptr);
    EXPECT_EXIT(
        {
            raise(SIGBUS);
            std::exit(kCarriedOn);
        },
        EndedBeforeCarryingOn, "");
    const std::string other = folder_ + "/other";
    Write(other, std::string(3 * 4096, 'y'));
    EXPECT_EXIT(
        {
            const int fd = open(other.c_str(), O_RDWR);
            const auto* mapped = static_cast<const volatile char*>(mmap(nullptr, 3 * 4096, PROT_READ, MAP_PRIVATE, fd, 0));
            if (mapped != MAP_FAILED && ftruncate(fd, 0) == 0 && mapped[2 * 4096] >= 0) std::exit(kCarriedOn);
            std::exit(kCarriedOn);
        },
        EndedBeforeCarryingOn, "");
}

}  // namespace
