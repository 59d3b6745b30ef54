// Whether the reader's index and the writer's scan answer a lookup as the Document does: the same
// section found in the same place, the same keys listed, the same value for a key. Shared by the
// unit tests and the fuzzer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/profile_index.h"
#include "tests/support/profile_document.h"

// What the two disagree on for this section and key, or "" when they agree.
inline std::string IndexDisagreement(const platform::kernel::profile::Document& doc,
                                     const platform::kernel::profile::Index& index, const std::string& section,
                                     const std::string& key) {
    namespace profile = platform::kernel::profile;
    std::vector<std::string_view> docSections;
    for (const profile::Line& line : doc.lines) {
        if (line.kind == profile::LineKind::Section) docSections.push_back(line.nameBytes);
    }
    std::vector<std::string_view> indexSections;
    for (size_t i = 0; i < index.SectionCount(); ++i) indexSections.push_back(index.SectionName(i));
    if (docSections != indexSections) return "the section list";

    const size_t header = profile::FindSection(doc, profile::NameFromAnsi(section));
    std::string_view body;
    if (index.FindSection(section, body) != (header != profile::kNone)) return "whether the section exists";
    profile::SectionSpan span;
    if (profile::ScanForSection(index.Bytes(), section, span) != (header != profile::kNone)) {
        return "whether the scan finds the section";
    }
    if (header == profile::kNone) return "";
    std::vector<size_t> lineStarts = {0};
    for (const profile::Line& line : doc.lines) lineStarts.push_back(lineStarts.back() + line.bytes.size() + line.ending.size());
    const size_t start = profile::SectionStart(header), end = profile::SectionEnd(doc, header);
    if (span.header != (header == profile::kLeadingLines ? 0 : lineStarts[header]) || span.body != lineStarts[start] ||
        span.end != lineStarts[end]) {
        return "where the scan finds the section";
    }
    if (std::string_view(index.Bytes()).substr(span.body, span.end - span.body) != body) return "the section's lines";

    std::vector<std::string_view> docKeys;
    for (size_t i = profile::SectionStart(header); i < profile::SectionEnd(doc, header); ++i) {
        if (doc.lines[i].kind == profile::LineKind::Entry) docKeys.push_back(doc.lines[i].nameBytes);
    }
    if (profile::EntryNames(body) != docKeys) return "the key list";

    const size_t entry = profile::FindEntry(doc, header, profile::NameFromAnsi(key));
    std::string_view value;
    if (profile::FindEntry(body, key, value) != (entry != profile::kNone)) return "whether the key exists";
    // The writer's search, over the lines from the section's body to the end of the file, stops
    // at the next header.
    profile::EntryLine toTheEnd;
    profile::SectionLines seen;
    if (profile::FindEntryLine(index.Bytes().substr(span.body), key, toTheEnd, &seen) != (entry != profile::kNone)) {
        return "whether the writer's search finds the key";
    }
    if (entry == profile::kNone && seen.end != span.end - span.body) return "where the writer's search ends the section";
    std::string_view filedValue;
    if (index.FindValue(section, key, filedValue) != (entry != profile::kNone) || filedValue != value) {
        return "the value the section's filed entries give";
    }
    if (entry == profile::kNone) return "";
    if (value != doc.lines[entry].value) return "the value";
    profile::EntryLine line;
    profile::FindEntryLine(body, key, line);
    if (span.body + line.start != lineStarts[entry] || line.next - line.start != lineStarts[entry + 1] - lineStarts[entry] ||
        line.textEnd - line.start != doc.lines[entry].bytes.size() || line.name != doc.lines[entry].nameBytes) {
        return "where the key's line is";
    }
    return "";
}
