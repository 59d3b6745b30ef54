// Section lookup by hash on folded names; names are decoded character by character as they are
// compared, never copied.
#include "platform/kernel/profile_index.h"

#include <array>

#include "platform/kernel/codepage.h"
#include "platform/kernel/profile_file.h"

namespace platform::kernel::profile {
namespace {

// FNV-1a over the folded characters, finished with a mix so that names that differ only in
// their last characters still spread over the table.
constexpr uint32_t kHashStart = 2166136261u;
uint32_t Mix(uint32_t hash, char16_t c) { return (hash ^ c) * 16777619u; }
uint32_t Finish(uint32_t hash) {
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    return hash ^ (hash >> 16);
}

// Folded characters of the bytes below 0x80, which are whole characters: most names are ASCII,
// and these come from the table rather than from decoding.
using AsciiFolds = std::array<char16_t, 0x80>;

const AsciiFolds& FoldedAscii() {
    static const AsciiFolds table = [] {
        AsciiFolds folds{};
        for (size_t b = 0; b < folds.size(); ++b) {
            const char byte = static_cast<char>(b);
            size_t at = 0;
            folds[b] = text::FoldCase(text::NextAnsiCharacter(std::string_view(&byte, 1), at));
        }
        return folds;
    }();
    return table;
}

// The next character of a name from the file, decoded and folded.
inline char16_t NextFolded(const AsciiFolds& ascii, std::string_view name, size_t& i) {
    const unsigned char b = static_cast<unsigned char>(name[i]);
    if (b < 0x80) {
        ++i;
        return ascii[b];
    }
    return text::FoldCase(text::NextAnsiCharacter(name, i));
}

// A name as lookups compare it: decoded, trimmed and folded.
std::u16string Folded(std::string_view ansi) {
    std::u16string name = NameFromAnsi(ansi);
    for (char16_t& c : name) c = text::FoldCase(c);
    return name;
}

uint32_t HashOf(std::u16string_view folded) {
    uint32_t hash = kHashStart;
    for (char16_t c : folded) hash = Mix(hash, c);
    return Finish(hash);
}

// HashOf(Folded(name)) for a trimmed name from the file, without building it.
uint32_t HashOfName(std::string_view name) {
    const AsciiFolds& ascii = FoldedAscii();
    uint32_t hash = kHashStart;
    for (size_t i = 0; i < name.size();) hash = Mix(hash, NextFolded(ascii, name, i));
    return Finish(hash);
}

// Whether a trimmed name from the file is the folded name, as EqualsIgnoreCase compares them.
bool Matches(std::string_view name, std::u16string_view folded) {
    const AsciiFolds& ascii = FoldedAscii();
    size_t compared = 0;
    for (size_t i = 0; i < name.size();) {
        if (compared == folded.size() || NextFolded(ascii, name, i) != folded[compared]) {
            return false;
        }
        ++compared;
    }
    return compared == folded.size();
}

// The first section header at or after `from`, a line's start: where its line starts, with its
// name and the start of the line after it; npos when no header follows.
size_t NextHeader(std::string_view all, size_t from, std::string_view& name, size_t& next) {
    // A header's line has '[' as its first byte that is not blank, which is no trail byte there:
    // jump from one '[' to the next, and read the line of each that is a line's first.
    for (size_t at = from; (at = FindByte(all, '[', at)) != std::string_view::npos;) {
        size_t start = at;
        while (start > from && IsBlank(all[start - 1])) --start;
        if (start > from && all[start - 1] != '\n') {
            ++at;
            continue;
        }
        std::string_view text, ending;
        next = SplitLine(all, start, text, ending);
        if (SectionHeader(text, name)) return start;
        at = next;
    }
    next = all.size();
    return std::string_view::npos;
}

size_t TableSize(size_t entries) {
    size_t size = 1;
    while (size < 2 * entries) size *= 2;
    return size;
}

}  // namespace

Index::Index(std::string bytes) : owned_(std::move(bytes)), bytes_(owned_) { Build(); }

Index::Index(std::shared_ptr<const MappedFile> file) : file_(std::move(file)), bytes_(file_->Bytes()) { Build(); }

void Index::Build() {
    const std::string_view all = bytes_;
    std::string_view name;
    for (size_t at = 0, next = 0; NextHeader(all, at, name, next) != std::string_view::npos; at = next) {
        sections_.push_back(Section{static_cast<size_t>(name.data() - all.data()),
                                    static_cast<uint32_t>(name.size()), HashOfName(name)});
    }
    slots_.assign(TableSize(sections_.size()), Slot{});
    const size_t mask = slots_.size() - 1;
    constexpr size_t kAhead = 16;  // the slots of later sections are fetched while this one is filed
    for (size_t i = 0; i < sections_.size(); ++i) {
        if (i + kAhead < sections_.size()) __builtin_prefetch(&slots_[sections_[i + kAhead].hash & mask]);
        const uint32_t hash = sections_[i].hash;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.section == 0) {
                slot = Slot{hash, static_cast<uint32_t>(i + 1)};
                break;
            }
            // A later section of a name already filed is never the one found.
            if (slot.hash == hash && Matches(SectionName(i), Folded(SectionName(slot.section - 1)))) break;
        }
    }
}

size_t Index::HeaderLine(size_t section) const {
    const size_t previousEnd = bytes_.rfind('\n', sections_[section].name);
    return previousEnd == std::string_view::npos ? 0 : previousEnd + 1;
}

std::string_view Index::SectionName(size_t section) const {
    return bytes_.substr(sections_[section].name, sections_[section].length);
}

bool Index::FindSection(std::string_view ansiName, std::string_view& body) const {
    const std::string_view all = bytes_;
    const std::u16string key = Folded(ansiName);
    if (key.empty()) {
        body = all.substr(0, sections_.empty() ? all.size() : HeaderLine(0));
        return true;
    }
    const uint32_t hash = HashOf(key);
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask; slots_[at].section != 0; at = (at + 1) & mask) {
        if (slots_[at].hash != hash) continue;
        const size_t found = slots_[at].section - 1;
        if (!Matches(SectionName(found), key)) continue;
        std::string_view header, ending;
        const size_t start = SplitLine(all, HeaderLine(found), header, ending);
        const size_t end = found + 1 < sections_.size() ? HeaderLine(found + 1) : all.size();
        body = all.substr(start, end - start);
        return true;
    }
    return false;
}

bool Index::FindValue(std::string_view ansiSection, std::string_view ansiKey, std::string_view& value) const {
    // Enough for any program's own section; past them a section's lines are read at each lookup.
    constexpr size_t kMostFiled = 65536;
    // Longer names are never hashed: they are compared, which stops at their first difference.
    constexpr size_t kLongestHashed = 4096;
    std::string_view body;
    if (!FindSection(ansiSection, body)) return false;
    const std::u16string key = Folded(ansiKey);
    const uint32_t hash = HashOf(key);
    std::lock_guard<std::mutex> lock(entriesMutex_);
    if (entries_.body.data() != body.data() || entries_.body.size() != body.size()) {
        entries_ = SectionEntries{};
        entries_.body = body;
    }
    // The filed entries come before the lines not yet read: the first of them that matches is the
    // section's first entry of that name.
    for (const Entry& entry : entries_.entries) {
        if ((entry.hash == hash || entry.hash == 0) && Matches(entry.name, key)) {
            value = entry.value;
            return true;
        }
    }
    // Lines are filed as they are read, until there are too many entries to file.
    for (size_t read = entries_.read; read < body.size();) {
        const bool filing = entries_.entries.size() < kMostFiled;
        std::string_view text, ending;
        read = SplitLine(body, read, text, ending);
        const LineParts parts = ClassifyLine(text);
        bool match = false;
        if (parts.kind == LineKind::Entry) {
            match = Matches(parts.name, key);
            if (filing) {
                const uint32_t nameHash = parts.name.size() <= kLongestHashed ? HashOfName(parts.name) : 0;
                entries_.entries.push_back(Entry{parts.name, parts.value, nameHash});
            }
        }
        if (filing) entries_.read = read;
        if (match) {
            value = parts.value;
            return true;
        }
    }
    return false;
}

bool ScanForSectionStart(std::string_view bytes, std::string_view ansiName, SectionSpan& span) {
    const std::u16string key = Folded(ansiName);
    if (key.empty()) {
        span.header = span.body = 0;
        return true;
    }
    std::string_view name;
    size_t next = 0;
    for (size_t at = 0, header; (header = NextHeader(bytes, at, name, next)) != std::string_view::npos; at = next) {
        if (!Matches(name, key)) continue;
        span.header = header;
        span.body = next;
        return true;
    }
    return false;
}

bool ScanForSection(std::string_view bytes, std::string_view ansiName, SectionSpan& span) {
    if (!ScanForSectionStart(bytes, ansiName, span)) return false;
    std::string_view name;
    size_t unused = 0;
    const size_t following = NextHeader(bytes, span.body, name, unused);
    span.end = following == std::string_view::npos ? bytes.size() : following;
    return true;
}

bool FindEntryLine(std::string_view lines, std::string_view ansiKey, EntryLine& entry, SectionLines* seen) {
    const std::u16string key = Folded(ansiKey);
    size_t start = 0, afterLast = 0;
    for (size_t next = 0; start < lines.size(); start = next) {
        std::string_view text, ending;
        next = SplitLine(lines, start, text, ending);
        const LineParts parts = ClassifyLine(text);
        if (parts.kind == LineKind::Section) break;
        if (parts.kind == LineKind::Entry && Matches(parts.name, key)) {
            entry = EntryLine{start, start + text.size(), next, parts.name, parts.value};
            return true;
        }
        if (parts.kind != LineKind::Other) afterLast = next;
    }
    if (seen) *seen = SectionLines{start, afterLast};
    return false;
}

bool FindEntry(std::string_view body, std::string_view ansiKey, std::string_view& value) {
    EntryLine entry;
    if (!FindEntryLine(body, ansiKey, entry)) return false;
    value = entry.value;
    return true;
}

std::vector<std::string_view> EntryNames(std::string_view body) {
    std::vector<std::string_view> names;
    for (size_t start = 0; start < body.size();) {
        std::string_view text, ending;
        start = SplitLine(body, start, text, ending);
        const LineParts parts = ClassifyLine(text);
        if (parts.kind == LineKind::Entry) names.push_back(parts.name);
    }
    return names;
}

}  // namespace platform::kernel::profile
