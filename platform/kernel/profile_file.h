// The private-profile (INI) file as the profile functions see it: its lines, how each is read
// (sections and keys found on decoded text), and the locked, atomic replacement of the file.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/win32.h"

namespace platform::kernel::profile {

enum class LineKind { Other, Section, Entry };

// One line of a file as the profile functions read it, its texts pointing into the line.
struct LineParts {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name as the file has it (CP932), trimmed
    std::string_view value;  // an entry's value, trimmed
};

// The blanks that names, values and lines are trimmed of. They are below 0x40, so never a CP932
// trail byte.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The line that starts at `start`: its text and its ending ("\r\n", "\n", or "" at the end of a
// file without a final ending). Returns where the next line starts.
size_t SplitLine(std::string_view bytes, size_t start, std::string_view& text, std::string_view& ending);
// True for a section header, giving its trimmed name.
bool SectionHeader(std::string_view line, std::string_view& name);
LineParts ClassifyLine(std::string_view line);

// Decodes a CP932 name and trims the blanks around it, as names are compared.
std::u16string NameFromAnsi(std::string_view ansi);

// The host path of a profile file name: a bare name is in the Windows directory.
std::string HostPath(const char* fileName);

// The file a write of `path` goes to: the path with the symbolic links at its end followed (a
// relative link from its own folder), so that the replacement lands on the file the link names
// and the link stays. A name that does not exist is the file to create, so a dangling link
// creates what it names. Returns 0, or the errno of why not: a loop of links (ELOOP), a path
// through a file or a missing folder (ENOTDIR, ENOENT), a folder (EACCES, as the platform refuses
// to open one for writing), any other name that is not a regular file (a FIFO, a device, a
// socket: kNotRegularFile), which is never replaced.
int ResolveWriteTarget(const std::string& path, std::string& target);

// Holds the advisory lock that serialises writers of one profile file across processes.
class WriterLock {
public:
    explicit WriterLock(const std::string& path);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    bool Held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// Removes the replacement files ("<name>.<pid>.new") that writers killed before their rename left
// beside the file. Only the holder of the writers' lock makes them, so call it holding the lock.
void RemoveStaleReplacements(const std::string& path);

class MappedFile;

// Writes the new contents, the pieces one after another, beside the file, flushes them and renames
// them over it. Returns 0, or the errno of the step that failed; then the old file is untouched and
// no temporary file is left. Pieces taken from `source` are no copy of it if another program cut
// it short meanwhile: then the file is not replaced (EIO).
int ReplaceFile(const std::string& path, std::initializer_list<std::string_view> pieces,
                const MappedFile* source = nullptr);

// The last-error code of a write that failed with that errno.
DWORD WriteErrorCode(int unixError);

// Tests only: make the next replacements fail at one step, as a full disk or a read-only folder
// would (tests run as root, where permissions alone cannot make a write fail): creating the
// replacement with EACCES, writing it with ENOSPC, flushing and renaming it with EIO.
enum class WriteFault { None, CreateTemporary, WriteData, Flush, Rename };
void SetWriteFaultForTests(WriteFault fault);

}  // namespace platform::kernel::profile
