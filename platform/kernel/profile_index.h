// Where sections and entries lie in a profile file's bytes. The reader's Index finds the section
// headers in one pass and files them by name, so that a lookup decodes and folds only the names it
// compares; the writer scans the bytes for the one section it changes. Both find headers and
// compare names by the same rules, and give the same answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/profile_mapping.h"

namespace platform::kernel::profile {

class Index {
public:
    explicit Index(std::string bytes);
    explicit Index(std::shared_ptr<const MappedFile> file);
    Index(const Index&) = delete;
    Index& operator=(const Index&) = delete;

    std::string_view Bytes() const { return bytes_; }
    size_t SectionCount() const { return sections_.size(); }
    // A section's name as the file has it (CP932), trimmed; sections in file order.
    std::string_view SectionName(size_t section) const;
    // The lines of the first section of that name, after its header up to the next header; for
    // "" the lines before the first header. False when there is no such section.
    bool FindSection(std::string_view ansiName, std::string_view& body) const;
    // The value of the first entry of that name in the first section of its name: what FindEntry
    // finds in FindSection's body. The entries of the section last asked about are filed as far as
    // its lines have been read, and a lookup reads on only past them, so that a program reading
    // its keys one after another reads its section at most once, however long it is.
    bool FindValue(std::string_view ansiSection, std::string_view ansiKey, std::string_view& value) const;

private:
    struct Section {
        size_t name;      // where its name starts, inside its header line
        uint32_t length;  // the name's length in bytes
        uint32_t hash;    // of the name as lookups compare it
    };
    void Build();
    // Where the header line of a section starts.
    size_t HeaderLine(size_t section) const;
    // Open addressing over sections_: the first section of each name, by hash.
    struct Slot {
        uint32_t hash = 0;
        uint32_t section = 0;  // its number plus one; 0 for a free slot
    };
    struct Entry {
        std::string_view name;
        std::string_view value;
        uint32_t hash;  // of the name as lookups compare it; 0 for a name too long to be any key's
    };
    // The entries of one section's lines, filed as far as they have been read.
    struct SectionEntries {
        std::string_view body;
        size_t read = 0;  // where the lines not yet filed start
        std::vector<Entry> entries;
    };
    std::string owned_;                       // the bytes, when they were given
    std::shared_ptr<const MappedFile> file_;  // the bytes, when they are a file's
    std::string_view bytes_;
    std::vector<Section> sections_;
    std::vector<Slot> slots_;
    mutable std::mutex entriesMutex_;
    mutable SectionEntries entries_;
};

// A section's place in the file's bytes: the start of its header line (0 for the section "", the
// lines before the first header), the start of its first line after the header, and its end, the
// next header's line or the end of the file.
struct SectionSpan {
    size_t header = 0;
    size_t body = 0;
    size_t end = 0;
};
// The first section of that name, found by scanning the bytes from their start: what
// Index::FindSection finds, without filing every section first.
bool ScanForSection(std::string_view bytes, std::string_view ansiName, SectionSpan& span);
// The same, but only where the section starts: span.end is left as it was, and no byte past the
// header's line is read.
bool ScanForSectionStart(std::string_view bytes, std::string_view ansiName, SectionSpan& span);

// An entry's line among a section's lines, as offsets into them: where it starts, where its text
// ends (before its line ending) and where the next line starts; its name and value as the file has
// them, trimmed.
struct EntryLine {
    size_t start = 0;
    size_t textEnd = 0;
    size_t next = 0;
    std::string_view name;
    std::string_view value;
};
// Where a section's lines end, as a search that did not find its entry saw them: the start of the
// next header's line (or the end), and the end of its last line that is not blank (0 for none).
struct SectionLines {
    size_t end = 0;
    size_t afterLast = 0;
};
// The first entry of that name among a section's lines, which end at the first header line (or
// at the end of `lines`): the lines from a section's body to the end of the file will do, and
// are read only as far as the entry. False when there is none, and then `seen`, when given, gets
// where the lines end.
bool FindEntryLine(std::string_view lines, std::string_view ansiKey, EntryLine& entry, SectionLines* seen = nullptr);
// The value of the first entry of that name among a section's lines; false when there is none.
bool FindEntry(std::string_view body, std::string_view ansiKey, std::string_view& value);
// The names of a section's entries as the file has them, in file order.
std::vector<std::string_view> EntryNames(std::string_view body);

}  // namespace platform::kernel::profile
