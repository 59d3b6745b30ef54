// The profile file under writers that die and writers that race: a writer killed at any moment
// leaves a file that parses and holds, for each key, either the value it had or the new one, and
// at most its unfinished replacement beside it, which the next write removes; a
// reader while a writer works sees only whole files; the three programs' OK steps at the same
// moment lose no key of any section. Each also with control.ini a link to the file.
// (No <chrono> or <filesystem>: their micro sign does not exist in the code page narrow text is
// compiled to.)
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "savers/common/profile_keys.h"
#include "shell/shell.h"

namespace {

constexpr char kFileName[] = "control.ini";

double SecondsNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// A Windows folder of the test's own, empty at the start of each test. With the parameter set,
// its control.ini is a link into a dotfiles folder beside it, as a dotfiles set-up makes it.
class ProfileWriters : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/koparu-writers-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home_ = pattern;
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        for (const std::string& folder : Folders()) ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        if (Linked()) {
            ASSERT_EQ(symlink(kLinkText, (Folder() + "/" + kFileName).c_str()), 0);
        }
    }
    void TearDown() override {
        for (const std::string& folder : Folders()) {
            for (const std::string& name : FilesIn(folder)) unlink((folder + "/" + name).c_str());
            rmdir(folder.c_str());
        }
        rmdir(home_.c_str());
    }

    bool Linked() const { return GetParam(); }
    std::string Folder() const { return home_ + "/koparu"; }
    std::string Dotfiles() const { return home_ + "/dotfiles"; }
    std::vector<std::string> Folders() const {
        return Linked() ? std::vector<std::string>{Folder(), Dotfiles()} : std::vector<std::string>{Folder()};
    }

    // The file the writers replace: the one the link names, when there is a link.
    std::string FilePath() const { return (Linked() ? Dotfiles() : Folder()) + "/" + kFileName; }
    std::string FileBytes() const {
        std::ifstream in(FilePath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void SetFileBytes(const std::string& bytes) const {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Files a killed writer left beside the profile: its unfinished replacement.
    size_t CountLeftovers() const {
        size_t count = 0;
        for (const std::string& folder : Folders()) {
            for (const std::string& name : FilesIn(folder)) {
                count += name != kFileName && name != std::string(kFileName) + ".lock";
            }
        }
        return count;
    }
    // The link, when there is one, is still the link the test made.
    bool LinkKept() const {
        if (!Linked()) return true;
        char text[256];
        const ssize_t n = readlink((Folder() + "/" + kFileName).c_str(), text, sizeof text);
        return n > 0 && std::string(text, static_cast<size_t>(n)) == kLinkText;
    }

    static constexpr char kLinkText[] = "../dotfiles/control.ini";
    std::string home_;
};

std::string Value(const char* section, const char* key) {
    char text[64];
    GetPrivateProfileStringA(section, key, "<missing>", text, sizeof text, kFileName);
    return text;
}

constexpr char kSection[] = "ScreenSaver.KOPARU3";
const std::vector<std::string> kKeys = {kSpeedKey, kSpriteCountKey, kStartXKey,   kStartYKey,
                                        kVelocityXKey, kVelocityYKey, "PWProtected"};

// The whole file for a set of values: the writer only ever replaces values, so every other byte
// must be exactly this.
std::string FileFor(const std::vector<std::string>& values) {
    std::string text = "; settings of the savers\r\n[ScreenSaver.KOPARUII]\r\n" + std::string(kSpeedKey) +
                       "=7\r\n\r\n[" + kSection + "]\r\n";
    for (size_t i = 0; i < kKeys.size(); ++i) text += kKeys[i] + "=" + values[i] + "\r\n";
    return text + "\r\n[ScreenSaver.KOPARU2]\r\nPWProtected=1\r\n";
}

TEST_P(ProfileWriters, AWriterKilledAtAnyMomentLeavesEachKeyOldOrNew) {
    std::vector<std::string> values(kKeys.size(), "0");
    SetFileBytes(FileFor(values));
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    size_t leftovers = 0;
    int rounds = 0;
    const double start = SecondsNow();
    // A thousand kills, or fewer on a very slow machine.
    for (int round = 1; round <= 1000 && SecondsNow() - start < 60; ++round) {
        const std::string next = std::to_string(round);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes this round's value into every key, over and over, until it is killed.
            for (int pass = 0; pass < 100000; ++pass) {
                for (const std::string& key : kKeys) WritePrivateProfileStringA(kSection, key.c_str(), next.c_str(), kFileName);
            }
            _exit(0);
        }
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        for (size_t i = 0; i < kKeys.size(); ++i) {
            std::string now = Value(kSection, kKeys[i].c_str());
            ASSERT_TRUE(now == values[i] || now == next)
                << "round " << round << ", key " << i << ": " << now << " is neither " << values[i] << " nor " << next;
            values[i] = now;
        }
        ASSERT_EQ(FileBytes(), FileFor(values)) << "round " << round;
        ASSERT_TRUE(LinkKept()) << "round " << round;
        // At most the replacement this round's writer was killed over: the next write removes it.
        const size_t left = CountLeftovers();
        ASSERT_LE(left, 1u) << "round " << round;
        leftovers += left;
        rounds = round;
    }
    EXPECT_GE(rounds, 1);
    RecordProperty("rounds", rounds);
    RecordProperty("leftover_temporaries", static_cast<int>(leftovers));
}

TEST_P(ProfileWriters, AReaderDuringWritesSeesOnlyWholeFiles) {
    std::vector<std::string> values(kKeys.size(), "0");
    SetFileBytes(FileFor(values));
    constexpr int kRounds = 300;
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        for (int round = 1; round <= kRounds; ++round) {
            for (const std::string& key : kKeys) {
                WritePrivateProfileStringA(kSection, key.c_str(), std::to_string(round).c_str(), kFileName);
            }
        }
        _exit(0);
    }
    // Reads as the savers do while the writer runs: every value is one that was written, never
    // the default of a missing key or file, and never older than one read before. Reads of an
    // unchanged file are quick, so they go on until the writer ends (a writer that hangs meets the
    // test's time limit).
    std::vector<int> seen(kKeys.size(), 0);
    int reads = 0;
    bool writerDone = false;
    std::string wrong;
    while (!writerDone && wrong.empty()) {
        int status = 0;
        writerDone = waitpid(writer, &status, WNOHANG) == writer;
        for (size_t i = 0; i < kKeys.size() && wrong.empty(); ++i) {
            int now = static_cast<int>(GetPrivateProfileIntA(kSection, kKeys[i].c_str(), -1, kFileName));
            ++reads;
            if (now < seen[i] || now > kRounds) {
                wrong = "key " + std::to_string(i) + " read " + std::to_string(now) + " after " + std::to_string(seen[i]);
            }
            seen[i] = now;
        }
    }
    EXPECT_EQ(wrong, "");
    if (!writerDone) {
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
    }
    for (size_t i = 0; i < kKeys.size(); ++i) EXPECT_EQ(Value(kSection, kKeys[i].c_str()), std::to_string(kRounds));
    EXPECT_TRUE(LinkKept());
    RecordProperty("reads", reads);
}

// The OK step of each program's dialog: every setting of its own section through WriteProfileInt.
struct ProgramKeys {
    const char* section;
    std::vector<std::string> keys;
};
const std::vector<ProgramKeys> kPrograms = {
    {"ScreenSaver.KOPARU3", {kSpeedKey, kSpriteCountKey, kVelocityXKey, kVelocityYKey, "PWProtected"}},
    {"ScreenSaver.KOPARUII", {kSpeedKey, kStartXKey, kStartYKey, kVelocityXKey, kVelocityYKey, "PWProtected"}},
    {"ScreenSaver.KOPARU2", {kSpeedKey, "PWProtected"}},
};

int Expected(int round, size_t program, size_t key) {
    int v = round * 100 + static_cast<int>(program * 10 + key);
    return key % 2 ? -v : v;  // negative values as well: stored as their 32-bit pattern
}

TEST_P(ProfileWriters, ThreeProgramsSavingAtOnceLoseNoKey) {
    std::snprintf(shellState.profileFileName, sizeof shellState.profileFileName, "%s", kFileName);
    for (int round = 1; round <= 150; ++round) {
        // Every tenth round starts without a file (the link dangling, when there is one), so the
        // three race to create it as well.
        if (round % 10 == 1) unlink(FilePath().c_str());
        int barrier[2];
        ASSERT_EQ(pipe(barrier), 0);
        std::vector<pid_t> children;
        for (size_t p = 0; p < kPrograms.size(); ++p) {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(barrier[1]);
                char c;
                // Blocks until the parent closes its end: all three start together.
                while (read(barrier[0], &c, 1) < 0) {
                }
                for (size_t k = 0; k < kPrograms[p].keys.size(); ++k) {
                    WriteProfileInt(kPrograms[p].section, kPrograms[p].keys[k].c_str(), Expected(round, p, k));
                }
                _exit(0);
            }
            children.push_back(child);
        }
        close(barrier[0]);
        close(barrier[1]);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }

        ASSERT_TRUE(LinkKept()) << "round " << round;
        const std::string bytes = FileBytes();
        for (size_t p = 0; p < kPrograms.size(); ++p) {
            // Exactly one header per section: a race to create one must not make two.
            const std::string header = "[" + std::string(kPrograms[p].section) + "]";
            size_t first = bytes.find(header);
            ASSERT_NE(first, std::string::npos) << "round " << round;
            EXPECT_EQ(bytes.find(header, first + 1), std::string::npos) << "round " << round;
            for (size_t k = 0; k < kPrograms[p].keys.size(); ++k) {
                ASSERT_EQ(static_cast<int>(GetPrivateProfileIntA(kPrograms[p].section, kPrograms[p].keys[k].c_str(), 12345,
                                                                 kFileName)),
                          Expected(round, p, k))
                    << "round " << round << ", " << kPrograms[p].section << " key " << k;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileWriters, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "LinkedFile" : "File"; });

}  // namespace
