// WritePrivateProfileStringA: a read-modify-write of the whole file under the writers' lock.
// Only the lines the call changes are touched; every other byte of the file stays as it was. A
// symbolic link is followed at each write: the file it names is locked and replaced, the link stays.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/kernel/profile_cache.h"
#include "platform/kernel/profile_file.h"
#include "platform/win32.h"

namespace profile = platform::kernel::profile;

namespace {

profile::Line NewLine(std::string bytes, const profile::Document& doc) {
    profile::Line line;
    line.bytes = std::move(bytes);
    line.ending = doc.newline;
    return line;
}

// The last line of the file gets an ending before anything is put after it.
void EndLastLine(profile::Document& doc, size_t before) {
    if (before > 0 && doc.lines[before - 1].ending.empty()) doc.lines[before - 1].ending = doc.newline;
}

bool IsBlankLine(const profile::Line& line) {
    return line.bytes.find_first_not_of(" \t\r\v\f") == std::string::npos;
}

// Applies the change; false when it needs nothing written.
bool Apply(profile::Document& doc, LPCSTR section, LPCSTR key, LPCSTR value) {
    size_t header = profile::FindSection(doc, profile::NameFromAnsi(section));
    if (!key) {
        if (header == profile::kNone) return false;
        size_t first = header == profile::kLeadingLines ? 0 : header;
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(first),
                        doc.lines.begin() + static_cast<std::ptrdiff_t>(profile::SectionEnd(doc, header)));
        return true;
    }
    std::string keyText(key);
    size_t first = keyText.find_first_not_of(" \t");
    size_t last = keyText.find_last_not_of(" \t");
    keyText = first == std::string::npos ? std::string() : keyText.substr(first, last - first + 1);
    if (header == profile::kNone) {
        if (!value) return false;
        EndLastLine(doc, doc.lines.size());
        doc.lines.push_back(NewLine("[" + std::string(section) + "]", doc));
        doc.lines.push_back(NewLine(keyText + "=" + value, doc));
        return true;
    }
    size_t entry = profile::FindEntry(doc, header, profile::NameFromAnsi(key));
    if (entry != profile::kNone) {
        if (!value) {
            doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(entry));
            return true;
        }
        // The key keeps the spelling it has in the file.
        profile::Line& line = doc.lines[entry];
        line.bytes = line.nameBytes + "=" + value;
        return true;
    }
    if (!value) return false;
    // After the section's last line that is not blank, so blank separators stay below it.
    size_t at = profile::SectionEnd(doc, header);
    while (at > profile::SectionStart(header) && IsBlankLine(doc.lines[at - 1])) --at;
    EndLastLine(doc, at);
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), NewLine(keyText + "=" + value, doc));
    return true;
}

// A write that cannot be done says why, in the platform's terms.
BOOL Failed(int unixError) {
    SetLastError(profile::WriteErrorCode(unixError));
    return FALSE;
}

}  // namespace

BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!section) return !key && !value;  // all three null only flushes, and no write is held back
    const std::string name = profile::HostPath(fileName);
    if (name.empty()) return Failed(ENOENT);  // no Windows directory to find it in
    std::string path;
    if (int error = profile::ResolveWriteTarget(name, path)) return Failed(error);
    profile::WriterLock lock(path);
    if (lock.Held()) profile::RemoveStaleReplacements(path);
    std::string bytes;
    // A file that exists but cannot be read must not be replaced by what little this call knows.
    if (!profile::ReadWholeFile(path, bytes)) {
        const int error = errno;
        if (access(path.c_str(), F_OK) == 0) return Failed(error);
    }
    profile::Document doc = profile::Parse(bytes);
    if (!Apply(doc, section, key, value)) return TRUE;
    if (int error = profile::ReplaceFile(path, profile::Serialize(doc))) return Failed(error);
    profile::ForgetIndexedFiles();  // the next read sees this write whatever the clock
    return TRUE;
}
