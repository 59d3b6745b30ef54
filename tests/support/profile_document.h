// A profile file parsed line by line, each line with its bytes, its ending and how the profile
// functions read it: the plain model of the file that the tests and the fuzzer check the reader's
// index and the writer's scan and edits against.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/profile_file.h"

namespace platform::kernel::profile {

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

inline Document Parse(std::string_view bytes) {
    Document doc;
    bool newlineKnown = false;
    size_t start = 0;
    while (start < bytes.size()) {
        std::string_view text, ending;
        start = SplitLine(bytes, start, text, ending);
        if (!newlineKnown && !ending.empty()) {
            doc.newline = std::string(ending);
            newlineKnown = true;
        }
        const LineParts parts = ClassifyLine(text);
        Line line;
        line.bytes = std::string(text);
        line.ending = std::string(ending);
        line.kind = parts.kind;
        if (parts.kind != LineKind::Other) {
            line.nameBytes = std::string(parts.name);
            line.name = text::FromAnsi(parts.name);
        }
        line.value = std::string(parts.value);
        doc.lines.push_back(std::move(line));
    }
    return doc;
}

inline std::string Serialize(const Document& document) {
    std::string out;
    for (const Line& line : document.lines) {
        out += line.bytes;
        out += line.ending;
    }
    return out;
}

// The header line of the first section of that name, kLeadingLines for "", or kNone.
inline size_t FindSection(const Document& document, std::u16string_view name) {
    if (name.empty()) return kLeadingLines;
    for (size_t i = 0; i < document.lines.size(); ++i) {
        const Line& line = document.lines[i];
        if (line.kind == LineKind::Section && text::EqualsIgnoreCase(line.name, name)) return i;
    }
    return kNone;
}

// The section's first line after its header, and the line after its last line (the next
// header or the end of the file).
inline size_t SectionStart(size_t header) { return header == kLeadingLines ? 0 : header + 1; }

inline size_t SectionEnd(const Document& document, size_t header) {
    size_t i = SectionStart(header);
    while (i < document.lines.size() && document.lines[i].kind != LineKind::Section) ++i;
    return i;
}

// The first entry of that name in the section, or kNone.
inline size_t FindEntry(const Document& document, size_t header, std::u16string_view key) {
    size_t end = SectionEnd(document, header);
    for (size_t i = SectionStart(header); i < end; ++i) {
        const Line& line = document.lines[i];
        if (line.kind == LineKind::Entry && text::EqualsIgnoreCase(line.name, key)) return i;
    }
    return kNone;
}

}  // namespace platform::kernel::profile
