// Whether the reader's index answers a lookup as the writer's Document does: the same section
// found, the same keys listed, the same value for a key. Shared by the unit tests and the fuzzer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/profile_file.h"
#include "platform/kernel/profile_index.h"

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
    if (header == profile::kNone) return "";

    std::vector<std::string_view> docKeys;
    for (size_t i = profile::SectionStart(header); i < profile::SectionEnd(doc, header); ++i) {
        if (doc.lines[i].kind == profile::LineKind::Entry) docKeys.push_back(doc.lines[i].nameBytes);
    }
    if (profile::EntryNames(body) != docKeys) return "the key list";

    const size_t entry = profile::FindEntry(doc, header, profile::NameFromAnsi(key));
    std::string_view value;
    if (profile::FindEntry(body, key, value) != (entry != profile::kNone)) return "whether the key exists";
    if (entry != profile::kNone && value != doc.lines[entry].value) return "the value";
    return "";
}
