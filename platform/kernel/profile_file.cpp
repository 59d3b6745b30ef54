// Reading, parsing and atomically replacing private-profile files.
#include "platform/kernel/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/profile_mapping.h"
#include "platform/kernel/windows_directory.h"

namespace platform::kernel::profile {
namespace {

WriteFault g_fault = WriteFault::None;

// Blanks are below 0x40, so they are never a trail byte: trimming raw CP932 bytes is safe.
std::string_view TrimBytes(std::string_view s) {
    const std::string_view all = s;
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
        if ((s.data() - all.data()) % kScanStep == 0) PassedBytes(all, s.data() - all.data());
    }
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Offset of the first single-byte character `c` in CP932 text, stepping over double-byte
// characters so that a trail byte equal to `c` is not taken for it; npos when absent. `c` is no
// lead byte. A byte equal to it is found as memchr finds it, then told from a trail byte by the
// lead bytes just before it: counted back to a byte that is none (which ends a character), they
// pair up among themselves, as FromAnsi pairs them, so an odd count leaves the last one paired
// with it. Each byte is looked at back once at most, as the run stops at the earlier find.
size_t FindCharacter(std::string_view s, char c) {
    for (size_t from = 0; from < s.size();) {
        const size_t at = FindByte(s, c, from);
        if (at == std::string_view::npos) return at;
        size_t leads = 0;
        while (leads < at && text::IsLeadByte(static_cast<unsigned char>(s[at - 1 - leads]))) ++leads;
        if (leads % 2 == 0) return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

constexpr size_t kWriteBlock = size_t{1} << 20;

bool AllZeros(const char* bytes, size_t size) {
    return size > 0 && bytes[0] == 0 && std::memcmp(bytes, bytes + 1, size - 1) == 0;
}

// Writes the bytes in blocks, letting go of the pages of a mapping they come from as it goes. A
// whole block of zeros is skipped over and stays a hole: a sparse file stays sparse, and costs
// neither the disk nor the time of writing its holes out. The caller sets the file's length.
bool WriteAll(int fd, std::string_view bytes) {
    for (size_t block = 0; block < bytes.size(); block += kWriteBlock) {
        const size_t size = std::min(kWriteBlock, bytes.size() - block);
        if (size == kWriteBlock && AllZeros(bytes.data() + block, size)) {
            if (lseek(fd, static_cast<off_t>(size), SEEK_CUR) < 0) return false;
        } else {
            for (size_t done = 0; done < size;) {
                const ssize_t n = write(fd, bytes.data() + block + done, size - done);
                if (n < 0 && errno == EINTR) continue;
                if (n == 0) errno = ENOSPC;  // nothing taken and nothing said: no room
                if (n <= 0) return false;
                done += static_cast<size_t>(n);
            }
        }
        if ((block / kWriteBlock) % (kScanStep / kWriteBlock) == 0) PassedBytes(bytes, block + size);
    }
    return true;
}

// The errno a test asked this step to fail with, or 0.
int Injected(WriteFault step, int error) { return g_fault == step ? error : 0; }

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::u16string NameFromAnsi(std::string_view ansi) { return text::FromAnsi(TrimBytes(ansi)); }

size_t SplitLine(std::string_view bytes, size_t start, std::string_view& text, std::string_view& ending) {
    size_t lf = FindByte(bytes, '\n', start);
    if (lf == std::string_view::npos) {
        text = bytes.substr(start);
        ending = {};
        return bytes.size();
    }
    size_t end = lf;
    if (end > start && bytes[end - 1] == '\r') --end;
    text = bytes.substr(start, end - start);
    ending = bytes.substr(end, lf + 1 - end);
    return lf + 1;
}

bool SectionHeader(std::string_view line, std::string_view& name) {
    std::string_view text = TrimBytes(line);
    if (text.empty() || text.front() != '[') return false;
    size_t close = FindCharacter(text.substr(1), ']');
    if (close == std::string_view::npos) return false;
    name = TrimBytes(text.substr(1, close));
    return true;
}

// As the platform reads a file: a bracketed name starts a section; any other line that is not
// blank is an entry, named by what comes before its first '=' (comments included: a line
// ";x=1" is the key ";x", and a line without '=' is a key without a value).
LineParts ClassifyLine(std::string_view line) {
    LineParts parts;
    if (SectionHeader(line, parts.name)) {
        parts.kind = LineKind::Section;
        return parts;
    }
    std::string_view text = TrimBytes(line);
    if (text.empty()) return parts;
    size_t equals = FindCharacter(text, '=');
    parts.kind = LineKind::Entry;
    parts.name = TrimBytes(text.substr(0, equals));  // may be empty: "=1" is the key ""
    if (equals != std::string_view::npos) parts.value = TrimBytes(text.substr(equals + 1));
    return parts;
}

std::string HostPath(const char* fileName) {
    std::string name = text::ToUtf8(text::FromAnsi(fileName ? fileName : "win.ini"));
    if (name.empty()) return {};
    if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos) {
        std::string folder = WindowsDirectory();
        if (folder.empty()) return {};
        return folder + "/" + name;
    }
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    return name;
}

int ResolveWriteTarget(const std::string& path, std::string& target) {
    // As many links as the kernel itself follows in one name before it reports a loop.
    constexpr int kMaxLinks = 40;
    target = path;
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
        struct stat st{};
        if (lstat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        // Only a regular file is replaced: a rename must never put a file over a device or a
        // pipe a link names.
        // A folder is refused as the platform refuses to open one for writing.
        if (S_ISDIR(st.st_mode)) return EACCES;
        if (!S_ISLNK(st.st_mode)) return S_ISREG(st.st_mode) ? 0 : kNotRegularFile;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t length = readlink(target.c_str(), link.data(), link.size());
        if (length < 0) return errno;
        if (length == 0 || static_cast<size_t>(length) >= link.size()) return EAGAIN;  // changed meanwhile
        link.resize(static_cast<size_t>(length));
        target = link.front() == '/' ? link : DirectoryOf(target) + "/" + link;
    }
    return ELOOP;
}

WriterLock::WriterLock(const std::string& path) {
    // A lock file of its own, because the profile file itself is replaced by every write.
    fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return;
    int result = 0;
    while ((result = flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    held_ = result == 0;
}

WriterLock::~WriterLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
}

int ReplaceFile(const std::string& path, std::initializer_list<std::string_view> pieces, const MappedFile* source) {
    // A file that cannot be written keeps its contents, as writing it in place would fail.
    struct stat old{};
    bool exists = stat(path.c_str(), &old) == 0;
    if (exists) {
        // Never blocking: the name may have become a FIFO since it was resolved.
        int probe = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (probe < 0) return errno;
        close(probe);
    }
    // Everything this needs is made before the file is: once it is replaced, nothing can fail.
    const std::string folder = DirectoryOf(path);
    // Created with the usual permissions (umask applies); a replaced file keeps its own.
    std::string temporary = path + "." + std::to_string(getpid()) + ".new";
    unlink(temporary.c_str());  // left by a writer of this pid that died; writers hold the lock
    if (int error = Injected(WriteFault::CreateTemporary, EACCES)) return error;
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    if (exists) fchmod(fd, old.st_mode & 07777);
    int error = Injected(WriteFault::WriteData, ENOSPC);
    off_t length = 0;
    for (std::string_view piece : pieces) {
        if (!error && !WriteAll(fd, piece)) error = errno;
        length += static_cast<off_t>(piece.size());
    }
    // A hole at the end has no block to end the file.
    if (!error && ftruncate(fd, length) != 0) error = errno;
    if (!error) error = Injected(WriteFault::Flush, EIO);
    if (!error && fsync(fd) != 0) error = errno;
    // Some file systems report a failed write-back only when the file is closed.
    if (close(fd) != 0 && !error) error = errno;
    if (!error && source && source->Lost()) error = EIO;
    if (!error) error = Injected(WriteFault::Rename, EIO);
    if (!error && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        unlink(temporary.c_str());
        return error;
    }
    // Make the rename itself durable.
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}

DWORD WriteErrorCode(int unixError) {
    switch (unixError) {
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOTDIR:
    case ENOENT:
        return ERROR_PATH_NOT_FOUND;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
    case kNotRegularFile:
        return ERROR_BAD_FILE_TYPE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_WRITE_FAULT;
    }
}

void RemoveStaleReplacements(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = DirectoryOf(path);
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
    const std::string_view suffix = ".new";
    std::vector<std::string> stale;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name(entry->d_name);
            if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
                name.substr(name.size() - suffix.size()) != suffix) {
                continue;
            }
            const std::string_view pid = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
            if (pid.find_first_not_of("0123456789") == std::string_view::npos) stale.emplace_back(name);
        }
        closedir(dir);
    }
    for (const std::string& name : stale) unlink((folder + "/" + name).c_str());
}

void SetWriteFaultForTests(WriteFault fault) { g_fault = fault; }

}  // namespace platform::kernel::profile
