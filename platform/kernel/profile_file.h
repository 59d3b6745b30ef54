// The private-profile (INI) file as the profile functions see it: lines kept byte for byte,
// sections and keys found on decoded text, and the locked, atomic replacement of the file.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32.h"

namespace platform::kernel::profile {

enum class LineKind { Other, Section, Entry };

struct Line {
    std::string bytes;    // the line as it is in the file, without its ending
    std::string ending;   // "\r\n", "\n" or "" (the last line of a file without a final ending)
    LineKind kind = LineKind::Other;
    std::u16string name;  // section or key name, decoded and trimmed
    std::string nameBytes;  // the same name as the file has it (CP932), trimmed
    std::string value;    // an entry's value: the bytes after '=', trimmed
};

struct Document {
    std::vector<Line> lines;
    std::string newline = "\r\n";  // the ending new lines get: the file's own, CRLF for a new file
};

constexpr size_t kNone = static_cast<size_t>(-1);
// The section named "": the lines before the first header, which always exists.
constexpr size_t kLeadingLines = static_cast<size_t>(-2);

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

Document Parse(std::string_view bytes);
std::string Serialize(const Document& document);
// Decodes a CP932 name and trims the blanks around it, as names are compared.
std::u16string NameFromAnsi(std::string_view ansi);
// The header line of the first section of that name, kLeadingLines for "", or kNone.
size_t FindSection(const Document& document, std::u16string_view name);
// The section's first line after its header, and the line after its last line (the next
// header or the end of the file).
size_t SectionStart(size_t header);
size_t SectionEnd(const Document& document, size_t header);
// The first entry of that name in the section, or kNone.
size_t FindEntry(const Document& document, size_t header, std::u16string_view key);

// The host path of a profile file name: a bare name is in the Windows directory.
std::string HostPath(const char* fileName);
// False when the file cannot be read (missing included), with errno saying why. `opened`, when
// given, gets the status of the file that was read, taken before its first byte.
bool ReadWholeFile(const std::string& path, std::string& out, struct stat* opened = nullptr);

// The file a write of `path` goes to: the path with the symbolic links at its end followed (a
// relative link from its own folder), so that the replacement lands on the file the link names
// and the link stays. A name that does not exist is the file to create, so a dangling link
// creates what it names. Returns 0, or the errno of why not: a loop of links (ELOOP), a path
// through a file or a missing folder (ENOTDIR, ENOENT), a name that is not a regular file (EACCES,
// as the platform refuses to open a folder for writing).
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

// Writes the new contents, the pieces one after another, beside the file, flushes them and renames
// them over it. Returns 0, or the errno of the step that failed; then the old file is untouched and
// no temporary file is left.
int ReplaceFile(const std::string& path, std::initializer_list<std::string_view> pieces);

// The last-error code of a write that failed with that errno.
DWORD WriteErrorCode(int unixError);

// Tests only: make the next replacements fail at one step, as a full disk or a read-only folder
// would (tests run as root, where permissions alone cannot make a write fail): creating the
// replacement with EACCES, writing it with ENOSPC, flushing and renaming it with EIO.
enum class WriteFault { None, CreateTemporary, WriteData, Flush, Rename };
void SetWriteFaultForTests(WriteFault fault);

}  // namespace platform::kernel::profile
