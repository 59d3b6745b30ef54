// WritePrivateProfileStringA: under the writers' lock, the file is read, the one section the call
// changes is found by a scan of its bytes, and the file is replaced by its own bytes with one line
// changed, added or removed (or one section removed, or added at the end). Every other byte stays
// as it was, and a call that would change nothing writes nothing. A symbolic link is followed at
// each write: the file it names is locked and replaced, the link stays.
#include <cerrno>
#include <new>
#include <string>
#include <string_view>

#include "platform/kernel/profile_cache.h"
#include "platform/kernel/profile_file.h"
#include "platform/kernel/profile_index.h"
#include "platform/kernel/profile_mapping.h"
#include "platform/win32.h"

namespace profile = platform::kernel::profile;

namespace {

// A change of the file's bytes: `removed` bytes at `at` give way to `inserted`.
struct Splice {
    size_t at = 0;
    size_t removed = 0;
    std::string inserted;
};

// The ending new lines get: the file's own (its first), CRLF for a file without one.
std::string_view NewlineOf(std::string_view bytes) {
    const size_t lf = bytes.find('\n');
    if (lf == std::string_view::npos) return "\r\n";
    return lf > 0 && bytes[lf - 1] == '\r' ? "\r\n" : "\n";
}

// What goes first at `at`: a line ending, when `at` follows the last line of a file without a
// final one.
std::string_view EndingBefore(std::string_view bytes, size_t at, std::string_view newline) {
    return at > 0 && bytes[at - 1] != '\n' ? newline : std::string_view();
}

std::string TrimmedKey(LPCSTR key) {
    const std::string_view text(key);
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// The change the call asks of the file; false when the file already is as asked. Only the lines
// up to the key's are read, so that a write of a key the section has costs no scan of the file
// past it.
bool Plan(std::string_view bytes, LPCSTR section, LPCSTR key, LPCSTR value, Splice& splice) {
    profile::SectionSpan span;
    if (!key) {
        if (!profile::ScanForSection(bytes, section, span) || span.end == span.header) return false;
        splice = Splice{span.header, span.end - span.header, {}};
        return true;
    }
    const std::string_view newline = NewlineOf(bytes);
    if (!profile::ScanForSectionStart(bytes, section, span)) {
        if (!value) return false;
        std::string lines(EndingBefore(bytes, bytes.size(), newline));
        lines.append("[").append(section).append("]").append(newline);
        lines.append(TrimmedKey(key)).append("=").append(value).append(newline);
        splice = Splice{bytes.size(), 0, std::move(lines)};
        return true;
    }
    profile::EntryLine entry;
    profile::SectionLines seen;
    if (profile::FindEntryLine(bytes.substr(span.body), key, entry, &seen)) {
        if (!value) {
            splice = Splice{span.body + entry.start, entry.next - entry.start, {}};
            return true;
        }
        if (entry.value == value) return false;
        // The key keeps the spelling it has in the file, and the line its ending.
        splice = Splice{span.body + entry.start, entry.textEnd - entry.start,
                        std::string(entry.name).append("=").append(value)};
        return true;
    }
    if (!value) return false;
    // After the section's last line that is not blank, so blank separators stay below it.
    const size_t at = span.body + seen.afterLast;
    std::string line(EndingBefore(bytes, at, newline));
    line.append(TrimmedKey(key)).append("=").append(value).append(newline);
    splice = Splice{at, 0, std::move(line)};
    return true;
}

// A write that cannot be done says why, in the platform's terms.
BOOL Failed(int unixError) {
    SetLastError(profile::WriteErrorCode(unixError));
    return FALSE;
}


BOOL Write(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    const std::string name = profile::HostPath(fileName);
    if (name.empty()) return Failed(ENOENT);  // no Windows directory to find it in
    std::string path;
    if (int error = profile::ResolveWriteTarget(name, path)) return Failed(error);
    profile::WriterLock lock(path);
    if (lock.Held()) profile::RemoveStaleReplacements(path);
    // The file is mapped once at a time: the readers' copy goes first.
    profile::ForgetIndexedFiles();
    // A file that exists but cannot be read must not be replaced by what little this call knows.
    const std::shared_ptr<const profile::MappedFile> file = profile::MapFile(path);
    if (!file && errno != ENOENT) return Failed(errno);
    const std::string_view all = file ? file->Bytes() : std::string_view();
    Splice splice;
    if (!Plan(all, section, key, value, splice)) return TRUE;
    const int error = profile::ReplaceFile(
        path, {all.substr(0, splice.at), splice.inserted, all.substr(splice.at + splice.removed)}, file.get());
    if (error) return Failed(error);
    profile::ForgetIndexedFiles();  // the next read sees this write whatever the clock
    return TRUE;
}

}  // namespace

BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!section) return !key && !value;  // all three null only flushes, and no write is held back
    try {
        return Write(section, key, value, fileName);
    } catch (const std::bad_alloc&) {
        // Nothing was replaced: the file is written only once everything it needs is made.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}
