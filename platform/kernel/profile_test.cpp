// The profile writer's guarantees on a host file system: a failed write leaves the old file as it
// was, and writers in separate processes never lose each other's keys.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/profile_file.h"
#include "platform/kernel/profile_mapping.h"
#include "platform/kernel/windows_directory.h"
#include "platform/win32.h"
#include "tests/support/profile_document.h"

namespace {

namespace profile = platform::kernel::profile;

// A Unix socket bound at `path`; it stays there once its descriptor is closed.
// 0 once a socket is bound at the path, -1 with errno otherwise.
int BindSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy is bounded by the size of sun_path and ends in a zero byte; binding to the name is
    // what makes the socket appear in the folder.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // close may set errno itself, and the callers print strerror(errno) after a -1, so the error
    // from bind is carried across it.
    const int error = errno;
    close(fd);
    errno = error;
    return bound;
}

// Gives each test a config home of its own under /tmp, so that the Win32 profile calls, which take
// bare names such as "control.ini", work on files the test can inspect by path. The helpers go to
// the file system directly and never through the profile code they check.
class ProfileFiles : public testing::Test {
protected:
    // The order matters: XDG_CONFIG_HOME has to point at the new home before WindowsDirectory is
    // asked, because that call both reads the variable and makes the folder that Put later writes
    // into.
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/koparu-profile-unit-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home_ = pattern;
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        folder_ = platform::kernel::WindowsDirectory();
        path_ = folder_ + "/control.ini";
    }
    void TearDown() override {
        // The fault switch outlives a test, and a test may end with it still set; clearing it here
        // keeps one test's fault out of the next test's writes.
        profile::SetWriteFaultForTests(profile::WriteFault::None);
        // A test may leave the folder at 0555, and an ordinary user cannot remove entries from a
        // folder without write permission, so rm would fail.
        chmod(folder_.c_str(), 0755);
        std::string command = "rm -rf '" + home_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Truncates and rewrites the file in place, so an existing file keeps its inode and mode. The
    // temporary stream is closed at the end of the statement, which puts the bytes on the file
    // before the caller's next step.
    void Put(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
    // A missing file gives an empty string just as an empty one does, so comparing with non-empty
    // text also shows that the file exists.
    std::string Bytes() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // readdir promises no order, so the names are sorted to let tests compare them with a literal
    // list. A folder that cannot be opened gives an empty list.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(folder_.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") names.push_back(n);
            }
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // home_ is the temporary root that TearDown deletes, folder_ the Windows folder below it, and
    // path_ the control.ini that the profile calls reach by its bare name.
    std::string home_, folder_, path_;
};

TEST_F(ProfileFiles, TheWindowsDirectoryIsCreatedUnderTheConfigHome) {
    EXPECT_EQ(folder_, home_ + "/koparu");
    struct stat st{};
    ASSERT_EQ(stat(folder_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Without XDG_CONFIG_HOME it is ~/.config/koparu.
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    // The second call must follow the environment as it is now and not repeat the answer given in
    // SetUp. folder_ keeps that first answer, so TearDown is not affected.
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", home_.c_str(), 1);
    EXPECT_EQ(platform::kernel::WindowsDirectory(), home_ + "/.config/koparu");
    EXPECT_EQ(stat((home_ + "/.config/koparu").c_str(), &st), 0);
    // The checks above are EXPECTs, which do not return on failure, so the environment is put back
    // even when they fail.
    setenv("HOME", savedHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
}

TEST_F(ProfileFiles, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const std::string old = "[ScreenSaver.KOPARU3]\r\nPWProtected=0\r\n";
    // One fault for each step of replacing a file: make the temporary, write it, flush it, rename
    // it over the old one. The last two share a code, so the fault number in the messages tells
    // them apart.
    const std::pair<profile::WriteFault, DWORD> faults[] = {{profile::WriteFault::CreateTemporary, ERROR_ACCESS_DENIED},
                                                            {profile::WriteFault::WriteData, ERROR_DISK_FULL},
                                                            {profile::WriteFault::Flush, ERROR_WRITE_FAULT},
                                                            {profile::WriteFault::Rename, ERROR_WRITE_FAULT}};
    for (const auto& [fault, code] : faults) {
        Put(old);
        profile::SetWriteFaultForTests(fault);
        // Clears the code of the round before; otherwise Rename could pass on the
        // ERROR_WRITE_FAULT that Flush left behind.
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileStringA("ScreenSaver.KOPARU3", "PWProtected", "1", "control.ini"))
            << static_cast<int>(fault);
        EXPECT_EQ(GetLastError(), code) << static_cast<int>(fault);
        EXPECT_EQ(Bytes(), old) << static_cast<int>(fault);
        // The lock file is expected already in the first round, where not even the temporary could
        // be made, so the lock is taken before that step and its file stays after a failure. A
        // leftover temporary would show up here as a third name.
        EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"control.ini", "control.ini.lock"}))
            << static_cast<int>(fault);
    }
    // With the switch off the same call goes through, which shows that the failures came from the
    // fault and that none of them left the lock held.
    profile::SetWriteFaultForTests(profile::WriteFault::None);
    EXPECT_TRUE(WritePrivateProfileStringA("ScreenSaver.KOPARU3", "PWProtected", "1", "control.ini"));
    EXPECT_EQ(Bytes(), "[ScreenSaver.KOPARU3]\r\nPWProtected=1\r\n");
}

// Tests the file's mode and the folder's mode one at a time, each with the other left writable, so
// that each refusal has one possible cause.
TEST_F(ProfileFiles, AReadOnlyFileOrFolderRefusesTheWrite) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root; the fault switch covers this";
    const std::string old = "[S]\r\nk=1\r\n";
    Put(old);
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "2", "control.ini"));  // creates the lock file
    // Brings the value back to 1, so that the bytes can be compared with the starting text after
    // each refusal.
    Put(old);
    // A rename needs write permission on the folder and not on the file it replaces, so the system
    // alone would let this write through; the refusal has to come from the writer looking at the
    // file's own mode.
    chmod(path_.c_str(), 0444);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "3", "control.ini"));
    EXPECT_EQ(Bytes(), old);
    chmod(path_.c_str(), 0644);
    // With the lock file already there, what the folder's mode prevents is making the temporary
    // and renaming it.
    chmod(folder_.c_str(), 0555);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "4", "control.ini"));
    EXPECT_EQ(Bytes(), old);
}

TEST(ProfileWriteErrors, EachReasonHasThePlatformsCode) {
    // Several reasons share one code, and errors without a closer match give ERROR_WRITE_FAULT.
    // That includes 0, so a failure that comes without an errno still reports a code that is not
    // success. kNotRegularFile travels in the same int as the errno values.
    const std::pair<int, DWORD> cases[] = {
        {EACCES, ERROR_ACCESS_DENIED},        {EPERM, ERROR_ACCESS_DENIED},  {EROFS, ERROR_ACCESS_DENIED},
        {ENOTDIR, ERROR_PATH_NOT_FOUND},      {ENOENT, ERROR_PATH_NOT_FOUND}, {ENOSPC, ERROR_DISK_FULL},
        {EDQUOT, ERROR_DISK_FULL},            {ELOOP, ERROR_CANT_RESOLVE_FILENAME},
        {EIO, ERROR_WRITE_FAULT},             {EFBIG, ERROR_WRITE_FAULT},    {EBUSY, ERROR_WRITE_FAULT},
        {profile::kNotRegularFile, ERROR_BAD_FILE_TYPE}, {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {0, ERROR_WRITE_FAULT},
    };
    for (const auto& [error, code] : cases) EXPECT_EQ(profile::WriteErrorCode(error), code) << error;
}

// What a write gives when it is done in a child process, which may first become an ordinary user
// or mount a file system of its own over the Windows folder.
struct WriteOutcome {
    bool ran = false;  // false: the child could not make its conditions on this machine
    // These two hold the return value and the last error of the write; the last error is set to 0
    // before the call, so a 0 here means the write set none.
    BOOL result = FALSE;
    DWORD error = 0;
    std::string bytes;  // the file afterwards, as the child sees it
};

// OrdinaryUser changes nothing when the tests already run as one. The two disk conditions differ
// just in whether the mount is made read-only at the end.
enum class Conditions { AsIs, OrdinaryUser, TinyDisk, ReadOnlyDisk };

// Mounts a tmpfs of one page over `folder` in a mount namespace of the process's own (a user
// namespace too when not root); read-only, it is mounted with `bytes` already in `file`.
bool MountOwnDisk(const std::string& folder, const std::string& file, const std::string& bytes, bool readOnly) {
    // Both ids are read before unshare, because inside a new user namespace without a mapping they
    // come back as the overflow id and the maps below would name the wrong user.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid != 0) {
        // An ordinary user may not mount, but gains that right inside a user namespace of its own,
        // which is why both namespaces are asked for together.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        // The kernel takes an id map in a single write, so a short write counts as a failure and
        // is not continued.
        auto put = [](const char* path, const std::string& text) {
            const int fd = open(path, O_WRONLY);
            const bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (fd >= 0) close(fd);
            return ok;
        };
        // setgroups has to be denied first, since the kernel otherwise refuses a gid_map from an
        // unprivileged process. For uid 1000 the map reads "0 1000 1": one id, 0 inside being 1000
        // outside.
        if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return false;
        }
    } else if (unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    // Mounts may be shared between namespaces; making the whole tree private first keeps the tmpfs
    // from appearing to the parent, which goes on using the real folder.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    // The one page is taken up by the old file's data, so the empty lock file still fits but a
    // replacement with data finds no space.
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4k,mode=0755") != 0) return false;
    // The file must be written before the remount, after which nothing can be created. The stream
    // is closed by the end of this statement; a file still open for writing would make the remount
    // fail as busy.
    std::ofstream(file, std::ios::binary) << bytes;
    return !readOnly || mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Forks because changing user or namespace cannot be undone in the test process. The child sets up
// its conditions, writes, and sends one text through the pipe: "1 0 112 " and the file's bytes for
// a write refused with ERROR_DISK_FULL, or just "0" when the conditions could not be made.
WriteOutcome WriteInChild(Conditions conditions, const std::string& folder, const std::string& file,
                          const std::string& bytes, const char* fileName) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        bool ready = true;
        if (conditions == Conditions::OrdinaryUser && geteuid() == 0) {
            // The groups go first: once setuid has given up root, the process may no longer change
            // them, and a group left over from root could still grant access.
            ready = setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
        } else if (conditions == Conditions::TinyDisk || conditions == Conditions::ReadOnlyDisk) {
            ready = MountOwnDisk(folder, file, bytes, conditions == Conditions::ReadOnlyDisk);
        }
        std::string report = ready ? "1" : "0";
        if (ready) {
            SetLastError(0);
            // The key is not in the test's file, so the write has a real change to make and cannot
            // succeed by finding nothing to do.
            const BOOL result = WritePrivateProfileStringA("S", "added", std::string(64, 'v').c_str(), fileName);
            const DWORD error = GetLastError();
            // Only a regular file is read back: a FIFO would hold the child, a device never end.
            std::stringstream after;
            struct stat st{};
            // stat follows links, so a link to a device is judged as the device. The reading is
            // done in the child because its own mount is invisible to the parent.
            if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                std::ifstream in(file, std::ios::binary);
                after << in.rdbuf();
            }
            report += " " + std::to_string(result) + " " + std::to_string(error) + " " + after.str();
        }
        const bool sent = write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        // _exit leaves without running exit handlers or flushing stream buffers copied from the
        // parent, which would print the test output twice.
        _exit(sent ? 0 : 1);
    }
    // As long as the parent holds a write end of its own, read never reports the end of the pipe
    // and the loop below would not finish.
    close(channel[1]);
    std::string report;
    char buffer[4096];
    // Reads to the end before waiting for the child: a report larger than the pipe's buffer would
    // block the child in write while the parent sat in waitpid. A read broken off by a signal is
    // repeated.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        report.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    WriteOutcome outcome;
    std::istringstream in(report);
    // Stays 0 when the report is empty, as after a child that died early, so that case counts as
    // not having run.
    int ran = 0;
    in >> ran;
    if (!ran) return outcome;
    outcome.ran = true;
    in >> outcome.result >> outcome.error;
    // Takes exactly the one blank that separates the error from the bytes; the iterators below
    // skip no white space, so a file that begins with blanks or line ends arrives whole.
    in.get();
    outcome.bytes.assign(std::istreambuf_iterator<char>(in), {});
    return outcome;
}

// A write that cannot be done fails, says why in the platform's terms, and leaves the file as it
// was. Permission cases run as an ordinary user, so that they refuse also when the tests run as
// root; disk cases on a file system of their own, where the machine allows one.
TEST_F(ProfileFiles, AWriteThatCannotBeDoneSaysWhyAndChangesNothing) {
    // 3000 + 2 + 5 + 5 = 3012 bytes, which fit a page of 4096. With the added line of 72 bytes the
    // new text is 3084 and would fit alone too, but not beside the old file, which has to stay
    // until the rename.
    const std::string old = std::string(3000, ';') + "\r\n[S]\r\nk=1\r\n";
    struct Case {
        const char* name;
        Conditions conditions;
        // Runs in the test process before the fork, on a folder that holds a fresh control.ini. A
        // bare name is looked up in the Windows folder; the cases that need another place give a
        // full path.
        std::function<std::string(const std::string& folder, const std::string& path)> prepare;  // gives the name to write
        DWORD expected;
    };
    const Case cases[] = {
        {"a folder where the file should be", Conditions::AsIs,
         [](const std::string&, const std::string& path) {
             // Put has already made a regular file under this name, and mkdir does not replace
             // one.
             unlink(path.c_str());
             // An EXPECT, since an ASSERT returns without a value and cannot be used in a function
             // that gives a string.
             EXPECT_EQ(mkdir(path.c_str(), 0755), 0) << std::strerror(errno);
             return std::string("control.ini");
         },
         ERROR_ACCESS_DENIED},
        {"a file where a folder should be", Conditions::AsIs,
         [](const std::string& folder, const std::string&) { return folder + "/control.ini/control.ini"; }, ERROR_PATH_NOT_FOUND},
        {"a missing folder", Conditions::AsIs, [](const std::string& folder, const std::string&) { return folder + "/missing/control.ini"; },
         ERROR_PATH_NOT_FOUND},
        {"a loop of links", Conditions::AsIs,
         [](const std::string& folder, const std::string&) {
             // The link names itself, so following it never arrives at a file. control.ini stays
             // beside it and is still compared at the end.
             EXPECT_EQ(symlink("loop.ini", (folder + "/loop.ini").c_str()), 0) << std::strerror(errno);
             return std::string("loop.ini");
         },
         ERROR_CANT_RESOLVE_FILENAME},
        {"a read-only file", Conditions::OrdinaryUser,
         [](const std::string& folder, const std::string& path) {
             chmod(path.c_str(), 0444);
             // The folder is opened to everyone so that the child, as another user, could make its
             // lock and temporary there; that leaves the file's mode as the reason to refuse.
             chmod(folder.c_str(), 0777);
             return std::string("control.ini");
         },
         ERROR_ACCESS_DENIED},
        {"a read-only folder", Conditions::OrdinaryUser,
         [](const std::string& folder, const std::string& path) {
             // The reverse of the case before: the file would accept the write, and the folder
             // does not.
             chmod(path.c_str(), 0666);
             chmod(folder.c_str(), 0555);
             return std::string("control.ini");
         },
         ERROR_ACCESS_DENIED},
        {"a read-only file system", Conditions::ReadOnlyDisk, [](const std::string&, const std::string&) { return std::string("control.ini"); },
         ERROR_ACCESS_DENIED},
        {"a full disk", Conditions::TinyDisk, [](const std::string&, const std::string&) { return std::string("control.ini"); },
         ERROR_DISK_FULL},
        {"a FIFO where the file should be", Conditions::AsIs,
         [](const std::string&, const std::string& path) {
             unlink(path.c_str());
             // A plain open of a FIFO waits for the other end, so the write has to find out what
             // kind of file this is without waiting, or the child and the parent reading its pipe
             // would both hang.
             EXPECT_EQ(mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
             return std::string("control.ini");
         },
         ERROR_BAD_FILE_TYPE},
        {"a link to a device", Conditions::AsIs,
         [](const std::string&, const std::string& path) {
             unlink(path.c_str());
             // The kind that counts is that of the file the link leads to; reading /dev/zero for
             // the old contents would never reach an end.
             EXPECT_EQ(symlink("/dev/zero", path.c_str()), 0) << std::strerror(errno);
             return std::string("control.ini");
         },
         ERROR_BAD_FILE_TYPE},
        {"a socket where the file should be", Conditions::AsIs,
         [](const std::string&, const std::string& path) {
             unlink(path.c_str());
             EXPECT_EQ(BindSocket(path), 0) << std::strerror(errno);
             return std::string("control.ini");
         },
         ERROR_BAD_FILE_TYPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : FolderEntries()) {
            const std::string entry = folder_ + "/" + name;
            // unlink refuses a folder, such as the one the first case makes, so rmdir takes over
            // when it fails.
            if (unlink(entry.c_str()) != 0) rmdir(entry.c_str());
        }
        // Undoes the modes the permission cases set. mkdtemp made the home folder with mode 0700,
        // which would stop another user before the Windows folder is even reached.
        chmod(folder_.c_str(), 0755);
        chmod(home_.c_str(), 0755);  // an ordinary user must reach the folder
        Put(old);
        const std::string fileName = c.prepare(folder_, path_);
        const WriteOutcome outcome = WriteInChild(c.conditions, folder_, path_, old, fileName.c_str());
        // A machine may forbid user namespaces or mounts; such a case is reported and passed over,
        // since it says nothing about the writer.
        if (!outcome.ran) {
            std::cout << "skipped " << c.name << ": this machine does not let a test make it\n";
            continue;
        }
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.error, c.expected);
        struct stat st{};
        // lstat does not follow links, so the comparison is left out where the case put a link,
        // folder, FIFO or socket in the file's place. The bytes compared are the ones the child
        // saw, which for the disk cases are those on its own mount.
        if (lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            EXPECT_EQ(outcome.bytes, old);
        }
    }
}

// Only a regular file is read: any other file reads as a missing one, at once, where opening or
// reading it would block (a FIFO no one writes to) or never end (a device).
TEST_F(ProfileFiles, AProfileThatIsNoRegularFileReadsAsTheDefaults) {
    const std::pair<const char*, std::function<int(const std::string&)>> cases[] = {  // each makes the file: 0 or -1
        {"a FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0644); }},
        {"a link to a device without end", [](const std::string& path) { return symlink("/dev/zero", path.c_str()); }},
        {"a link to an empty device", [](const std::string& path) { return symlink("/dev/null", path.c_str()); }},
        {"a socket", [](const std::string& path) { return BindSocket(path); }},
        {"a folder", [](const std::string& path) { return mkdir(path.c_str(), 0755); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        // Clears what the round before made, with rmdir for a folder. In the first round there is
        // nothing to remove and both calls fail without effect.
        if (unlink(path_.c_str()) != 0) rmdir(path_.c_str());
        ASSERT_EQ(make(path_), 0) << std::strerror(errno);
        // Starts with text that is neither the default nor empty, so a call that leaves the buffer
        // untouched is noticed.
        char value[16] = "x";
        // The count is the length of "default" without its terminating zero.
        EXPECT_EQ(GetPrivateProfileStringA("S", "k", "default", value, sizeof value, "control.ini"), 7u);
        EXPECT_STREQ(value, "default");
        EXPECT_EQ(GetPrivateProfileIntA("S", "k", 42, "control.ini"), 42u);
        char sections[16] = "x";
        // A null section asks for the list of section names; with no sections the count is 0 and
        // the buffer holds an empty string in place of the "x".
        EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", sections, sizeof sections, "control.ini"), 0u);
        EXPECT_EQ(sections[0], 0);
    }
}

// A sparse file is written as sparse as it was, and its holes are never read into the heap.
TEST_F(ProfileFiles, ASparseFileStaysSparseThroughAWrite) {
    Put("[S]\r\nk=1\r\n");
    constexpr off_t kSize = off_t{256} << 20;
    // Extends the 10 written bytes to 256 MiB without storing anything: the rest is a hole that
    // reads as zeros.
    ASSERT_EQ(truncate(path_.c_str(), kSize), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "2", "control.ini"));
    struct stat st{};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    // "k=2" is as long as "k=1", so the file keeps its exact size and the hole its place.
    EXPECT_EQ(st.st_size, kSize);
    // st_blocks counts units of 512 bytes. The limit of 8 MiB leaves the file system some room but
    // is far below the 256 MiB that a plain copy would take up.
    EXPECT_LT(st.st_blocks * 512, off_t{8} << 20) << "the holes were written out";
    char value[4] = "";
    EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", value, sizeof value, "control.ini"), 1u);
    EXPECT_STREQ(value, "2");
    std::ifstream in(path_, std::ios::binary);
    std::string head(10, '\0');
    in.read(head.data(), 10);
    EXPECT_EQ(head, "[S]\r\nk=2\r\n");
}

TEST_F(ProfileFiles, ASuccessfulWriteLeavesTheLastErrorAlone) {
    for (const char* value : {"1", "1", "2"}) {  // a new file, a write that changes nothing, a change
        // A value that is neither 0 nor a code the write would set, so resetting the last error to
        // 0 is caught as well as changing it.
        SetLastError(0xBEEF);
        ASSERT_TRUE(WritePrivateProfileStringA("S", "k", value, "control.ini"));
        EXPECT_EQ(GetLastError(), 0xBEEFu) << value;
    }
    SetLastError(0xBEEF);
    // A null key deletes the whole section, which is a change to the file and so takes the path of
    // a real write.
    ASSERT_TRUE(WritePrivateProfileStringA("S", nullptr, nullptr, "control.ini"));
    EXPECT_EQ(GetLastError(), 0xBEEFu);
}

// A write of the value the line already holds, or a deletion of what is not there, leaves the
// file itself alone: not replaced, not touched.
TEST_F(ProfileFiles, AWriteThatChangesNothingLeavesTheFileAlone) {
    // The blanks around k and 1 and the quotes around 2 are there to show what the comparison
    // looks past: " k = 1 " already holds "1".
    const std::string old = "[S]\r\n k = 1 \r\nq=\"2\"\r\n[T]\r\n";
    struct Case {
        const char* key;
        const char* value;
    };
    // Names match whatever their case, so "K" finds k. The value of q is given with its quotes,
    // and a null value asks for the deletion of a key that is not there.
    const Case cases[] = {{"k", "1"}, {"K", "1"}, {"q", "\"2\""}, {"missing", nullptr}};
    for (const Case& c : cases) {
        Put(old);
        struct stat before{};
        ASSERT_EQ(stat(path_.c_str(), &before), 0);
        ASSERT_TRUE(WritePrivateProfileStringA("S", c.key, c.value, "control.ini")) << c.key;
        struct stat after{};
        ASSERT_EQ(stat(path_.c_str(), &after), 0);
        // Both checks are needed: a replacement by rename changes the inode, while a rewrite in
        // place keeps the inode and changes the time.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.key;
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.key;
        EXPECT_EQ(Bytes(), old) << c.key;
    }
    ASSERT_TRUE(WritePrivateProfileStringA("Missing", nullptr, nullptr, "control.ini"));
    EXPECT_EQ(Bytes(), old);
    // Another value, or the same one with blanks the line does not have, is written.
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", " 1", "control.ini"));
    // The changed line is built anew, without the blanks it had around the key and after the
    // value, while the lines around it keep their bytes.
    EXPECT_EQ(Bytes(), "[S]\r\nk= 1\r\nq=\"2\"\r\n[T]\r\n");
}

TEST_F(ProfileFiles, AReplacedFileKeepsItsPermissions) {
    Put("[S]\r\nk=1\r\n");
    // 0640 is unlike the modes a new file commonly gets, 0644 or 0600. The replacement is a new
    // file, so the mode survives only if the writer carries it over.
    chmod(path_.c_str(), 0640);
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "2", "control.ini"));
    struct stat st{};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// What a folder holds, each name with what it is: a link's text, a file's bytes, a pipe.
std::map<std::string, std::string> FolderState(const std::string& folder) {
    std::map<std::string, std::string> state;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            const std::string path = folder + "/" + name;
            struct stat st{};
            // lstat describes the link itself; stat would report the file behind it, and fail on
            // dangling links and loops.
            lstat(path.c_str(), &st);
            if (S_ISLNK(st.st_mode)) {
                char text[4096];
                // readlink adds no terminating zero, so the text is cut by the count it returns; a
                // failure gives an empty text.
                const ssize_t n = readlink(path.c_str(), text, sizeof text);
                state[name] = "link " + std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
            } else if (S_ISREG(st.st_mode)) {
                std::ifstream in(path, std::ios::binary);
                std::stringstream bytes;
                bytes << in.rdbuf();
                state[name] = "file " + bytes.str();
            } else {
                // Pipes, sockets and devices are named but not opened, since reading one could
                // block.
                state[name] = S_ISDIR(st.st_mode) ? "folder" : "other";
            }
        }
        closedir(d);
    }
    return state;
}

// Links for a case: each where it is below the home folder, and what it says.
struct LinkCase {
    const char* name;
    // The first string is a path below the home folder, the second the link's text. Relative text
    // starts from the folder that holds the link: "../dotfiles/control.ini" in koparu leads to
    // dotfiles/control.ini.
    std::vector<std::pair<std::string, std::string>> links;
};

// control.ini as a link into a dotfiles folder beside the Windows folder.
class LinkedProfile : public ProfileFiles {
protected:
    void SetUp() override {
        // The base comes first because it makes home_, under which the dotfiles folder goes.
        ProfileFiles::SetUp();
        dotfiles_ = home_ + "/dotfiles";
        ASSERT_EQ(mkdir(dotfiles_.c_str(), 0755), 0);
    }
    // The arguments are in the opposite order to symlink's: first where the link is, then what it
    // says.
    void Link(const std::string& at, const std::string& text) { ASSERT_EQ(symlink(text.c_str(), at.c_str()), 0) << at; }
    void MakeLinks(const std::vector<std::pair<std::string, std::string>>& links) {
        for (const auto& [where, text] : links) Link(home_ + "/" + where, text);
    }
    static void PutAt(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    // Follows links, so it gives the inode of the file finally named, and 0 when there is none.
    static ino_t InodeOf(const std::string& path) {
        struct stat st{};
        return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    std::string dotfiles_;
};

TEST_F(LinkedProfile, AWriteReplacesTheFileTheLinksFinallyNameAndKeepsTheLinks) {
    // In the chain, koparu/control.ini leads to dotfiles/current.ini and that to
    // dotfiles/control.ini; the write must replace the last and leave current.ini a link.
    const LinkCase cases[] = {
        {"relative", {{"koparu/control.ini", "../dotfiles/control.ini"}}},
        {"absolute", {{"koparu/control.ini", home_ + "/dotfiles/control.ini"}}},
        {"chain", {{"koparu/control.ini", "../dotfiles/current.ini"}, {"dotfiles/current.ini", "control.ini"}}},
    };
    const std::string target = dotfiles_ + "/control.ini";
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeLinks(c.links);
        PutAt(target, "[S]\r\nk=1\r\n");
        // What a writer killed before its rename left beside the file: the next write removes it.
        PutAt(target + ".4242.new", "[S]\r\nk=9\r\n");
        const ino_t before = InodeOf(target);

        ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "2", "control.ini"));
        EXPECT_EQ(GetPrivateProfileIntA("S", "k", 0, "control.ini"), 2u);
        // Replaced by a rename beside it, not rewritten in place, and locked there.
        EXPECT_NE(InodeOf(target), before);
        // This is the complete expected contents of the dotfiles folder, so the leftover .new file
        // has to be gone for the comparison to hold.
        std::map<std::string, std::string> expected = {{"control.ini", "file [S]\r\nk=2\r\n"},
                                                       {"control.ini.lock", "file "}};
        std::map<std::string, std::string> linksHere;
        // Sorts the links by the folder they are in: for the chain, current.ini with "link
        // control.ini" joins the expected dotfiles, and control.ini with its text goes to the
        // Windows folder.
        for (const auto& [where, text] : c.links) {
            (where.rfind("dotfiles/", 0) == 0 ? expected : linksHere)[where.substr(where.find('/') + 1)] = "link " + text;
        }
        EXPECT_EQ(FolderState(dotfiles_), expected);
        // Nothing but the link may be here: a lock or temporary beside the link and not beside its
        // target would fail this check.
        EXPECT_EQ(FolderState(folder_), linksHere);

        // Both folders are emptied, because symlink does not replace an existing name and the next
        // case uses the same ones.
        for (const std::string& name : FolderEntries()) unlink((folder_ + "/" + name).c_str());
        for (const auto& entry : FolderState(dotfiles_)) unlink((dotfiles_ + "/" + entry.first).c_str());
    }
}

TEST_F(LinkedProfile, ADanglingLinkCreatesTheFileItNames) {
    Link(path_, "../dotfiles/control.ini");
    // The missing target reads as an empty profile, so the write creates the file with just this
    // section and key, where the link points.
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "1", "control.ini"));
    EXPECT_EQ(FolderState(dotfiles_), (std::map<std::string, std::string>{{"control.ini", "file [S]\r\nk=1\r\n"},
                                                                          {"control.ini.lock", "file "}}));
    EXPECT_EQ(FolderState(folder_), (std::map<std::string, std::string>{{"control.ini", "link ../dotfiles/control.ini"}}));
}

TEST_F(LinkedProfile, ALoopOrATargetThatCannotBeWrittenFailsAndChangesNothing) {
    const LinkCase cases[] = {
        {"a link to itself", {{"koparu/control.ini", "control.ini"}}},
        {"a loop of two", {{"koparu/control.ini", "../dotfiles/a.ini"}, {"dotfiles/a.ini", "../koparu/control.ini"}}},
        {"a folder", {{"koparu/control.ini", "../dotfiles/folder"}}},
        {"a pipe", {{"koparu/control.ini", "../dotfiles/pipe"}}},
        {"a missing folder", {{"koparu/control.ini", "../dotfiles/missing/control.ini"}}},
        {"a path through a file", {{"koparu/control.ini", "../dotfiles/plain.ini/control.ini"}}},
    };
    // These targets are made once and serve the whole loop, which removes just the links of each
    // case.
    ASSERT_EQ(mkdir((dotfiles_ + "/folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dotfiles_ + "/pipe").c_str(), 0644), 0);
    PutAt(dotfiles_ + "/plain.ini", "[S]\r\nk=1\r\n");
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeLinks(c.links);
        // Taken before any write, so neither state holds a lock file; equality afterwards means
        // that a refused target does not even get a lock beside it.
        const auto windowsBefore = FolderState(folder_), dotfilesBefore = FolderState(dotfiles_);
        EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "2", "control.ini"));
        EXPECT_EQ(FolderState(folder_), windowsBefore);
        EXPECT_EQ(FolderState(dotfiles_), dotfilesBefore);
        for (const auto& [where, text] : c.links) unlink((home_ + "/" + where).c_str());
    }
}

TEST_F(LinkedProfile, AReadOnlyTargetRefusesTheWrite) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root; a folder or a pipe as the target covers this";
    Link(path_, "../dotfiles/control.ini");
    PutAt(dotfiles_ + "/control.ini", "[S]\r\nk=1\r\n");
    chmod((dotfiles_ + "/control.ini").c_str(), 0444);
    const auto windowsBefore = FolderState(folder_), dotfilesBefore = FolderState(dotfiles_);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "2", "control.ini"));
    EXPECT_EQ(FolderState(folder_), windowsBefore);
    // The writers' lock may be new beside it; nothing else is.
    auto dotfilesAfter = FolderState(dotfiles_);
    // Erasing a name that is not there does nothing, so the comparison works whether or not the
    // writer came as far as its lock.
    dotfilesAfter.erase("control.ini.lock");
    EXPECT_EQ(dotfilesAfter, dotfilesBefore);
}

// A failed replacement through a link leaves the file it names and the link as they were, and
// no replacement beside either.
TEST_F(LinkedProfile, AFailedWriteThroughALinkLeavesBothAsTheyWere) {
    Link(path_, "../dotfiles/control.ini");
    PutAt(dotfiles_ + "/control.ini", "[S]\r\nk=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA("S", "other", "1", "control.ini"));  // the lock file exists from here on
    // Taken after the first write, so the lock file is part of the state and the comparisons below
    // need no exception for it.
    const auto windowsBefore = FolderState(folder_), dotfilesBefore = FolderState(dotfiles_);
    // Goes on to the next fault without repair in between: each round must leave the state that
    // the following one starts from. The last fault stays set until TearDown clears it.
    for (profile::WriteFault fault : {profile::WriteFault::CreateTemporary, profile::WriteFault::WriteData,
                                      profile::WriteFault::Flush, profile::WriteFault::Rename}) {
        profile::SetWriteFaultForTests(fault);
        EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "2", "control.ini")) << static_cast<int>(fault);
        EXPECT_EQ(FolderState(folder_), windowsBefore) << static_cast<int>(fault);
        EXPECT_EQ(FolderState(dotfiles_), dotfilesBefore) << static_cast<int>(fault);
    }
}

// A write reads the whole file and replaces it, so two writers starting from the same old text
// would lose one of their keys. Four processes adding 40 keys each to one section make such
// overlaps likely; the lock must leave all 160.
TEST_F(ProfileFiles, WritersInSeparateProcessesLoseNoKey) {
    constexpr int kProcesses = 4;
    constexpr int kRounds = 40;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int r = 0; r < kRounds; ++r) {
                char key[32], value[32];
                std::snprintf(key, sizeof key, "p%dr%d", p, r);
                // Process 2 in round 7 writes p2r7=2007. Rounds stay below 1000, so no two keys
                // share a value and a mix-up would show.
                std::snprintf(value, sizeof value, "%d", p * 1000 + r);
                // The write stands before && so that it is still made after an earlier one has
                // failed.
                ok = WritePrivateProfileStringA("Shared", key, value, "control.ini") && ok;
            }
            // The child must not return into the test framework, where its TearDown would delete
            // the folder while the others are still writing.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // All writers have ended before the first key is read, so a missing key is truly lost and not
    // just late.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int p = 0; p < kProcesses; ++p) {
        for (int r = 0; r < kRounds; ++r) {
            char key[32];
            std::snprintf(key, sizeof key, "p%dr%d", p, r);
            // The result is unsigned; cast back to int, a missing key gives the default -1, which
            // no process writes.
            EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Shared", key, -1, "control.ini")), p * 1000 + r) << key;
        }
    }
}

// The parser's view of lines whose CP932 trail bytes look like brackets, '=' neighbours and
// letters.
TEST(ProfileParse, NamesAreFoundOnCharactersNotBytes) {
    // [ゾ] holds 83 5D: the ']' byte inside it does not end the header. ア (83 41) and ヂ (83 61)
    // differ in a byte that looks like 'A' and 'a'.
    profile::Document doc = profile::Parse("[\x83\x5D]\r\n\x83\x41=1\r\n\x83\x61=2\r\n");
    ASSERT_EQ(doc.lines.size(), 3u);
    EXPECT_EQ(doc.lines[0].kind, profile::LineKind::Section);
    EXPECT_EQ(doc.lines[0].name, u"\u30BE");
    EXPECT_EQ(doc.lines[1].name, u"\u30A2");
    EXPECT_EQ(doc.lines[2].name, u"\u30C2");
    EXPECT_EQ(profile::FindEntry(doc, 0, u"\u30C2"), 2u);
    EXPECT_EQ(profile::FindEntry(doc, 0, u"\u30A2"), 1u);
    // Writing the document back gives the very bytes that were parsed, so decoding the names does
    // not alter the lines.
    EXPECT_EQ(profile::Serialize(doc), "[\x83\x5D]\r\n\x83\x41=1\r\n\x83\x61=2\r\n");
    // The document keeps the line end its text uses, and an empty text gets "\r\n", which is what
    // a newly created profile is written with.
    EXPECT_EQ(profile::Parse("[A]\nk=1\n").newline, "\n");
    EXPECT_EQ(profile::Parse("").newline, "\r\n");
}

}  // namespace
