#include "tests/reliability/refused_profile.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/kernel/codepage.h"
#include "shell/shell.h"
#include "tests/reliability/fault_run.h"
#include "tests/reliability/profile_write_fault.h"
#include "tests/support/saver_run.h"

namespace {

constexpr uid_t kNobody = 65534;

std::string Folder(const std::string& home) { return home + "/koparu"; }
std::string Profile(const std::string& home) { return Folder(home) + "/control.ini"; }
std::string PlainFile(const std::string& home) { return home + "/plain-file"; }

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Reads errno, so call it straight after the failing call, before another call can overwrite it.
std::string Failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Permission bits refuse nobody but root: as root the child becomes nobody, the owner of the
// folder, which has no write bit.
std::string MakeReadOnlyFolder(const std::string& home, const std::string&) {
    // Ownership is handed over while the child is still root; after the switch to nobody, chown
    // would be refused.
    if (geteuid() == 0) {
        for (const std::string& path : {home, Folder(home), Profile(home)}) {
            if (chown(path.c_str(), kNobody, kNobody) != 0) return Failed("chown");
        }
    }
    if (chmod(Folder(home).c_str(), 0555) != 0) return Failed("chmod");
    // Groups go first and the user last, since giving up root also gives up the right to change
    // the groups. Setting the real, effective and saved ids leaves no way back to root.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                           setresuid(kNobody, kNobody, kNobody) != 0)) {
        return Failed("becoming nobody");
    }
    return "";
}

void UndoReadOnlyFolder(const std::string& home) {
    EXPECT_EQ(chmod(Folder(home).c_str(), 0755), 0) << Failed("chmod");
    if (geteuid() == 0) {
        for (const std::string& path : {home, Folder(home), Profile(home)}) {
            EXPECT_EQ(chown(path.c_str(), 0, 0), 0) << Failed("chown");
        }
    }
}

std::string MakeConfigHomeAFile(const std::string& home, const std::string&) {
    std::ofstream(PlainFile(home), std::ios::binary) << "not a folder\n";
    // Changes the child's environment only. `home` keeps the old folder, so the other functions
    // still find the plain file through it.
    setenv("XDG_CONFIG_HOME", PlainFile(home).c_str(), 1);
    return "";
}

// Joins kind and contents, so replacing the file shows as clearly as rewriting it: untouched, it
// gives "file:not a folder\n". lstat keeps a link from passing as the file it points to.
std::string PlainFileState(const std::string& home) {
    struct stat st{};
    const bool regular = lstat(PlainFile(home).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    return (regular ? "file:" : "not a file:") + FileBytes(PlainFile(home));
}

std::string MakeLinkLoop(const std::string& home, const std::string&) {
    // symlink does not replace an existing name, so the profile goes first. The relative target is
    // looked up in the link's own folder, which makes the link point to itself.
    unlink(Profile(home).c_str());
    return symlink("control.ini", Profile(home).c_str()) == 0 ? "" : Failed("symlink");
}

std::string LinkState(const std::string& home) {
    char text[256];
    const ssize_t n = readlink(Profile(home).c_str(), text, sizeof text);
    // readlink adds no terminating null, so the length comes from n. The intact loop gives
    // "control.ini"; a regular file in its place gives "no link".
    return n < 0 ? "no link" : std::string(text, static_cast<size_t>(n));
}

// A small file system of the child's own over the profile folder, filled to the last byte.
std::string MakeFullDisk(const std::string& home, const std::string& before) {
    if (geteuid() != 0) return "a file system of the test's own needs root (a mount namespace)";
    if (unshare(CLONE_NEWNS) != 0) return Failed("unshare(CLONE_NEWNS)");
    // Without this the new mount could spread from the child's namespace to the parent's.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Failed("making mounts private");
    if (mount("tmpfs", Folder(home).c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
        return Failed("mounting a tmpfs");
    }
    // The mount hides the profile written before the fork, so it is written again, and before the
    // filler takes the space.
    WriteProfileFile(before);
    const int fd = open((Folder(home) + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Failed("creating the filler");
    const std::string block(4096, 'x');
    // 64k holds at most 16 blocks of 4096 bytes, so a write fails long before the 1000th; the
    // bound only stops a mount that ignores its size.
    for (int i = 0; i < 1000; ++i) {
        if (write(fd, block.data(), block.size()) < 0) break;
    }
    // Kept before close, which may change errno.
    const int full = errno;
    close(fd);
    if (full != ENOSPC) return "the tmpfs did not fill up";
    return FileBytes(Profile(home)) == before ? "" : "the profile did not fit";
}

std::string ProfileState(const std::string& home) { return FileBytes(Profile(home)); }
// Undo for the full disk: its mount belongs to the child's namespace and goes away with the child.
void Nothing(const std::string&) {}

const std::vector<RefusedProfile> kRefused = {
    {"ReadOnlyFolder", MakeReadOnlyFolder, Profile, u"アクセスが拒否されました。", ProfileState, UndoReadOnlyFolder},
    {"ConfigHomeIsAFile", MakeConfigHomeAFile,
     [](const std::string& home) { return PlainFile(home) + "/koparu/control.ini"; }, u"パスが見つかりません。",
     PlainFileState, [](const std::string& home) { unlink(PlainFile(home).c_str()); }},
    {"LinkLoop", MakeLinkLoop, Profile, u"シンボリック リンクがループしています。", LinkState,
     [](const std::string& home) { unlink(Profile(home).c_str()); }},
    {"DiskFull", MakeFullDisk, Profile, u"ディスクがいっぱいです。", ProfileState, Nothing},
};

// What the child tells the parent.
struct ChildReport {
    std::string skipped;  // why the fault could not be made; empty when the run happened
    RefusedOk run;
    std::string stateBefore, stateAfter;
};

// A four-byte length in the machine's own byte order, then the bytes: "abc" takes 7. Both ends are
// the same program, so the order need not be fixed.
void Put(std::string& out, const std::string& bytes) {
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out += bytes;
}

void Put(std::string& out, const std::u16string& text) {
    Put(out, std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)));
}

bool Take(const std::string& in, size_t& at, std::string& bytes) {
    uint32_t n = 0;
    // `at` moves only after a check that the bytes are there, so it never passes the end and this
    // subtraction cannot wrap.
    if (in.size() - at < sizeof n) return false;
    std::memcpy(&n, in.data() + at, sizeof n);
    at += sizeof n;
    if (in.size() - at < n) return false;
    bytes = in.substr(at, n);
    at += n;
    return true;
}

bool Take(const std::string& in, size_t& at, std::u16string& text) {
    std::string bytes;
    if (!Take(in, at, bytes)) return false;
    text.assign(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / sizeof(char16_t));
    return true;
}

std::string Encode(const ChildReport& report) {
    std::string out;
    Put(out, report.skipped);
    const RefusedOk& r = report.run;
    // The bools widen to int so that the whole array can be copied as raw bytes. Decode reads it
    // by position: a new flag needs a place in both lists and a larger array there.
    const int flags[] = {r.exitCode,  r.timedOut,           r.boxShown,  r.boxOwnedByDialog, r.dialogDisabledUnderBox,
                         r.boxKeptF1, r.dialogOpenAfterBox, r.endedByRetry};
    out.append(reinterpret_cast<const char*>(flags), sizeof flags);
    Put(out, r.caption);
    Put(out, r.text);
    Put(out, report.stateBefore);
    Put(out, report.stateAfter);
    return out;
}

bool Decode(const std::string& in, ChildReport& report) {
    size_t at = 0;
    int flags[8];
    if (!Take(in, at, report.skipped) || in.size() - at < sizeof flags) return false;
    std::memcpy(flags, in.data() + at, sizeof flags);
    at += sizeof flags;
    RefusedOk& r = report.run;
    r.exitCode = flags[0];
    r.timedOut = flags[1];
    r.boxShown = flags[2];
    r.boxOwnedByDialog = flags[3];
    r.dialogDisabledUnderBox = flags[4];
    r.boxKeptF1 = flags[5];
    r.dialogOpenAfterBox = flags[6];
    r.endedByRetry = flags[7];
    return Take(in, at, r.caption) && Take(in, at, r.text) && Take(in, at, report.stateBefore) &&
           Take(in, at, report.stateAfter);
}

ChildReport RunInChild(const std::string& section, const RefusedProfile& fault, const std::string& home) {
    ChildReport report;
    report.skipped = fault.make(home, ProfileBefore(section));
    if (!report.skipped.empty()) return report;
    // Taken after the fault is made, so the later comparison shows what the save did and not what
    // making the fault did.
    report.stateBefore = fault.state(home);
    report.run = RunRefusedOk();
    report.stateAfter = fault.state(home);
    return report;
}

}  // namespace

const std::vector<RefusedProfile>& RefusedProfiles() { return kRefused; }

void ExpectRefusedSaveIsSaid(const std::string& section, const RefusedProfile& fault) {
    BeginSaverRun(u"SAVER /c", 640, 480);
    WriteProfileFile(ProfileBefore(section));
    const std::string home = getenv("XDG_CONFIG_HOME");
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // Empties the stdio buffers so that the child inherits no pending output to print a second
    // time.
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        const std::string bytes = Encode(RunInChild(section, fault, home));
        size_t done = 0;
        // A pipe may accept only part of the bytes in one write.
        while (done < bytes.size()) {
            const ssize_t n = write(pipeEnds[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) _exit(2);
            done += static_cast<size_t>(n);
        }
        // _exit keeps the child from returning into the test runner or running the exit handlers
        // it inherited.
        _exit(0);
    }
    // While the parent holds a write end, read would never report the end of the data.
    close(pipeEnds[1]);
    std::string bytes;
    char buffer[4096];
    // Read before waiting: a report larger than the pipe's buffer would block the child in write
    // while the parent waited for it to exit.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Comes before the checks because a failed ASSERT or a skip returns from the function at once.
    fault.undo(home);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child run failed, status " << status;
    ChildReport report;
    ASSERT_TRUE(Decode(bytes, report)) << "the child's report is cut short";
    if (!report.skipped.empty()) GTEST_SKIP() << "cannot make the fault here: " << report.skipped;
    ExpectRefusalSaid(report.run);
    EXPECT_EQ(report.run.text, RefusedText(fault.shownFile(home), fault.reason))
        << platform::text::ToUtf8(report.run.text);
    EXPECT_EQ(report.stateAfter, report.stateBefore);
}
