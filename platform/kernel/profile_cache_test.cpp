// The reader's copy of a file is read once and never stale: each change to the file, by another
// program or by this one, is seen by the very next read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/kernel/profile_cache.h"
#include "platform/win32.h"

namespace {

namespace profile = platform::kernel::profile;

class ProfileCache : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "koparu-profile-cache-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = folder_ + "/control.ini";
        // No settle time: a copy is trusted as soon as it is read, so that what tells a change
        // is the file's status alone.
        profile::SetSettleTimeForTests(0);
    }
    void TearDown() override {
        profile::SetSettleTimeForTests(-1);
        profile::ForgetIndexedFiles();
        std::string command = "rm -rf '" + folder_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Writes in place, as an editor that truncates the file would: the same inode.
    void Overwrite(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Waits until the file system's clock has passed the file's change time: a clock that steps
    // in ticks gives every change within one tick the same time.
    void WaitForClockPast(const std::string& path) {
        struct stat file{}, probe{};
        ASSERT_EQ(stat(path.c_str(), &file), 0);
        const std::string probePath = folder_ + "/clock";
        do {
            Overwrite(probePath, "");
            ASSERT_EQ(stat(probePath.c_str(), &probe), 0);
        } while (probe.st_ctim.tv_sec == file.st_ctim.tv_sec && probe.st_ctim.tv_nsec <= file.st_ctim.tv_nsec);
    }
    int Read(const char* key = "k") { return static_cast<int>(GetPrivateProfileIntA("S", key, -1, path_.c_str())); }

    std::string folder_, path_;
};

TEST_F(ProfileCache, AnUnchangedFileIsReadOnce) {
    Overwrite(path_, "[S]\r\nk=1\r\n");
    const auto first = profile::ReadIndexed(path_);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(profile::ReadIndexed(path_), first);
    EXPECT_EQ(Read(), 1);
}

// A file written just now has not settled: its bytes are checked at each read, and the same bytes
// keep the copy, so that a dialog's reads index a file once.
TEST_F(ProfileCache, AnUnsettledUnchangedFileIsIndexedOnce) {
    profile::SetSettleTimeForTests(-1);
    Overwrite(path_, "[S]\r\nk=1\r\n" + std::string(100000, ';') + "\r\n");
    const auto first = profile::ReadIndexed(path_);
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(profile::ReadIndexed(path_), first);
    EXPECT_EQ(Read(), 1);
}

TEST_F(ProfileCache, AnotherWritersChangeIsSeenAtOnce) {
    struct stat st{};
    Overwrite(path_, "[S]\r\nk=1\r\n");
    ASSERT_EQ(Read(), 1);
    // The same size, other bytes, in place, with a modification time of its own (in the past, so
    // that the copy is trusted at once).
    Overwrite(path_, "[S]\r\nk=2\r\n");
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec - 10, st.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
    EXPECT_EQ(Read(), 2);
    // The old modification time put back: the change time still tells.
    WaitForClockPast(path_);
    Overwrite(path_, "[S]\r\nk=3\r\n");
    ASSERT_EQ(utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
    EXPECT_EQ(Read(), 3);
    // A replacement renamed over the file.
    const std::string replacement = folder_ + "/replacement";
    Overwrite(replacement, "[S]\r\nk=4\r\n");
    ASSERT_EQ(rename(replacement.c_str(), path_.c_str()), 0);
    EXPECT_EQ(Read(), 4);
    // Gone, then back.
    ASSERT_EQ(unlink(path_.c_str()), 0);
    EXPECT_EQ(Read(), -1);
    Overwrite(path_, "[S]\r\nk=5\r\n");
    EXPECT_EQ(Read(), 5);
}

TEST_F(ProfileCache, ThisProcesssWriteIsSeenAtOnce) {
    Overwrite(path_, "[S]\r\nk=1\r\nother=7\r\n");
    ASSERT_EQ(Read(), 1);
    for (const char* value : {"2", "3", "4"}) {
        ASSERT_TRUE(WritePrivateProfileStringA("S", "k", value, path_.c_str()));
        EXPECT_EQ(Read(), std::atoi(value));
        EXPECT_EQ(Read("other"), 7);
    }
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", nullptr, path_.c_str()));
    EXPECT_EQ(Read(), -1);
}

TEST_F(ProfileCache, AReadFollowsALinkToWhereItPointsNow) {
    const std::string one = folder_ + "/one.ini", two = folder_ + "/two.ini", link = folder_ + "/link";
    Overwrite(one, "[S]\r\nk=1\r\n");
    Overwrite(two, "[S]\r\nk=2\r\n");
    ASSERT_EQ(symlink(one.c_str(), link.c_str()), 0);
    path_ = link;
    EXPECT_EQ(Read(), 1);
    const std::string next = folder_ + "/link.next";
    ASSERT_EQ(symlink(two.c_str(), next.c_str()), 0);
    ASSERT_EQ(rename(next.c_str(), link.c_str()), 0);
    EXPECT_EQ(Read(), 2);
}

// With the usual settle time and no help from the clock: rewrites in place of the same size,
// faster than a file system's clock steps, are each seen.
TEST_F(ProfileCache, RewritesWithinOneClockStepAreSeen) {
    profile::SetSettleTimeForTests(-1);
    for (int i = 0; i < 100; ++i) {
        Overwrite(path_, "[S]\r\nk=" + std::to_string(i % 10) + "\r\n");
        ASSERT_EQ(Read(), i % 10) << "rewrite " << i;
    }
}

}  // namespace
