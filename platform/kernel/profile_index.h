// A profile file's bytes made ready for reading: one pass finds the section headers and files
// them by name, so that a lookup decodes and folds only the names it compares. Lines are read by
// the same rules as the writer's Document, and give the same answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::kernel::profile {

class Index {
public:
    explicit Index(std::string bytes);

    const std::string& Bytes() const { return bytes_; }
    size_t SectionCount() const { return sections_.size(); }
    // A section's name as the file has it (CP932), trimmed; sections in file order.
    std::string_view SectionName(size_t section) const;
    // The lines of the first section of that name, after its header up to the next header; for
    // "" the lines before the first header. False when there is no such section.
    bool FindSection(std::string_view ansiName, std::string_view& body) const;

private:
    struct Section {
        size_t name;      // where its name starts, inside its header line
        uint32_t length;  // the name's length in bytes
        uint32_t hash;    // of the name as lookups compare it
    };
    // Where the header line of a section starts.
    size_t HeaderLine(size_t section) const;
    // Open addressing over sections_: the first section of each name, by hash.
    struct Slot {
        uint32_t hash = 0;
        uint32_t section = 0;  // its number plus one; 0 for a free slot
    };
    std::string bytes_;
    std::vector<Section> sections_;
    std::vector<Slot> slots_;
};

// The value of the first entry of that name among a section's lines; false when there is none.
bool FindEntry(std::string_view body, std::string_view ansiKey, std::string_view& value);
// The names of a section's entries as the file has them, in file order.
std::vector<std::string_view> EntryNames(std::string_view body);

}  // namespace platform::kernel::profile
