// The private-profile reader and writer on any file contents: parsing keeps every byte, the
// reader's index and the writer's scan answer as a parse line by line does, a read from the
// process's copy of the file gives what the first read gave, a write followed by a read gives back
// what was written, every byte outside the line the write changes stays as it was, and a write of
// the value a line already holds changes nothing. Names and values that the file format cannot
// hold (line breaks, a '=' in a key, a ']' in a section, text that is not code page 932) are still
// written and read, but only for crashes: the properties are checked for names the format can
// express.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/profile_cache.h"
#include "platform/kernel/profile_file.h"
#include "platform/kernel/profile_index.h"
#include "platform/win32.h"
#include "tests/support/profile_agreement.h"
#include "tests/support/profile_document.h"

namespace profile = platform::kernel::profile;

namespace {

enum class Change { SetText, SetNumber, DeleteKey, DeleteSection };

const std::string& FilePath() {
    static const std::string path = [] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
        std::string pattern = std::string(base) + "/koparu-profile-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) abort();
        return pattern + "/fuzz.ini";
    }();
    return path;
}

// The case being checked, shown when a property breaks.
std::string g_case;

void Check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "profile property broken: %s\n%s\n", what, g_case.c_str());
        abort();
    }
}

std::string Escaped(const std::string& s) {
    std::string out;
    char hex[8];
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string ReadBytes() {
    std::ifstream in(FilePath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& bytes) {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a])) ++a;
    while (b > a && IsBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

bool IsCodePageText(const std::string& s) {
    return platform::text::ToAnsi(platform::text::FromAnsi(s)) == s;
}

bool HasLineBreakOrControl(const std::string& s) {
    for (unsigned char c : s) {
        if (c == '\n' || c == '\r') return true;
    }
    return false;
}

// What a read of the value gives: blanks trimmed, one pair of matching quotes taken off.
std::string AsRead(const std::string& value) {
    std::string v = Trimmed(value);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return v;
}

bool SameLine(const profile::Line& a, const profile::Line& b) { return a.bytes == b.bytes && a.ending == b.ending; }

bool SameLines(const std::vector<profile::Line>& a, const std::vector<profile::Line>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!SameLine(a[i], b[i])) return false;
    }
    return true;
}

// Lines the change removed and inserted: what is left between the longest common head and tail.
// The old file's last line may have gained a line ending when something was put after it.
struct Edit {
    size_t head = 0;
    size_t removed = 0;
    size_t inserted = 0;
};

Edit Difference(const profile::Document& before, const profile::Document& after) {
    const auto& a = before.lines;
    const auto& b = after.lines;
    size_t head = 0;
    while (head < a.size() && head < b.size()) {
        // Compared as bytes: a '\r' that ended the old last line joins the new line ending.
        const std::string joined = b[head].bytes + b[head].ending;
        bool lastGainedEnding = head + 1 == a.size() && a[head].ending.empty() &&
                                (joined == a[head].bytes + "\n" || joined == a[head].bytes + "\r\n");
        if (!SameLine(a[head], b[head]) && !lastGainedEnding) break;
        ++head;
    }
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && SameLine(a[a.size() - 1 - tail], b[b.size() - 1 - tail])) {
        ++tail;
    }
    return Edit{head, a.size() - head - tail, b.size() - head - tail};
}

// Where each line of a parsed file starts, and the file's end after them.
std::vector<size_t> LineStarts(const profile::Document& doc) {
    std::vector<size_t> starts = {0};
    for (const profile::Line& line : doc.lines) starts.push_back(starts.back() + line.bytes.size() + line.ending.size());
    return starts;
}

// Whether `after` is `before` with at most the bytes [from, to) of it replaced.
bool KeptOutside(const std::string& before, const std::string& after, size_t from, size_t to) {
    const size_t tail = before.size() - to;
    return after.size() >= from + tail && after.compare(0, from, before, 0, from) == 0 &&
           after.compare(after.size() - tail, tail, before, to, tail) == 0;
}

// Whether `after` is `before` with bytes put in at one place: what they share at their start and
// at their end, without overlapping, is all of `before`.
bool KeptAround(const std::string& before, const std::string& after) {
    size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    size_t tail = 0;
    while (head + tail < before.size() && head + tail < after.size() &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    return head + tail == before.size();
}

// What a read of the value gives: the text, then the number.
std::string ReadValue(const std::string& section, const std::string& key) {
    char text[256];
    const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "\x01missing", text, sizeof text, FilePath().c_str());
    return std::string(text, n) + "|" + std::to_string(GetPrivateProfileIntA(section.c_str(), key.c_str(), 7, FilePath().c_str()));
}

// A read from the process's copy of the file against a read of the file itself, and the copy
// that read makes against both.
void CheckCopyIsCurrent(const std::string& section, const std::string& key) {
    const std::string fromCopy = ReadValue(section, key);
    profile::ForgetIndexedFiles();
    Check(ReadValue(section, key) == fromCopy, "a read from the process's copy is a read of the file");
    Check(ReadValue(section, key) == fromCopy, "a second read gives what the first gave");
}

// Enumeration into a buffer of an exact size: the result fits and the list is terminated.
void EnumerateInto(LPCSTR section, DWORD size) {
    std::vector<char> buffer(size);
    DWORD n = GetPrivateProfileStringA(section, nullptr, "", buffer.data(), size, FilePath().c_str());
    Check(size == 0 ? n == 0 : n < size, "a list fits its buffer");
    if (size >= 2) Check(buffer[n] == 0, "a list ends with a zero");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const Change change = static_cast<Change>(input.ConsumeIntegralInRange<int>(0, 3));
    const std::string section = input.ConsumeRandomLengthString(48);
    const std::string key = input.ConsumeRandomLengthString(48);
    std::string value = input.ConsumeRandomLengthString(48);
    const uint32_t number = input.ConsumeIntegral<uint32_t>();
    const DWORD listSize = input.ConsumeIntegralInRange<DWORD>(0, 80);
    const std::string file = input.ConsumeRemainingBytesAsString();
    // The C strings the profile functions see end at the first zero.
    const std::string sectionC = section.c_str();
    const std::string keyC = key.c_str();
    if (change == Change::SetNumber) value = std::to_string(number);
    const std::string valueC = value.c_str();

    g_case = "change " + std::to_string(static_cast<int>(change)) + " section [" + Escaped(sectionC) + "] key [" +
             Escaped(keyC) + "] value [" + Escaped(valueC) + "]\nfile [" + Escaped(file) + "]";

    const profile::Document before = profile::Parse(file);
    Check(profile::Serialize(before) == file, "parsing keeps every byte");
    Check(IndexDisagreement(before, profile::Index(file), sectionC, keyC).empty(), "the index reads as the parse");
    WriteBytes(file);

    EnumerateInto(nullptr, listSize);
    EnumerateInto(sectionC.c_str(), listSize);
    CheckCopyIsCurrent(sectionC, keyC);

    const bool expressible = IsCodePageText(sectionC) && IsCodePageText(keyC) && IsCodePageText(valueC) &&
                             !HasLineBreakOrControl(sectionC) && !HasLineBreakOrControl(keyC) &&
                             !HasLineBreakOrControl(valueC) && sectionC.find(']') == std::string::npos &&
                             keyC.find('=') == std::string::npos && !Trimmed(keyC).empty() &&
                             Trimmed(keyC)[0] != '[' && !Trimmed(sectionC).empty();

    const size_t header = profile::FindSection(before, profile::NameFromAnsi(sectionC));
    const size_t entry = header == profile::kNone ? profile::kNone
                                                   : profile::FindEntry(before, header, profile::NameFromAnsi(keyC));
    const char* path = FilePath().c_str();
    BOOL written = FALSE;
    switch (change) {
    case Change::SetText:
    case Change::SetNumber:
        written = WritePrivateProfileStringA(sectionC.c_str(), keyC.c_str(), valueC.c_str(), path);
        break;
    case Change::DeleteKey:
        written = WritePrivateProfileStringA(sectionC.c_str(), keyC.c_str(), nullptr, path);
        break;
    case Change::DeleteSection:
        written = WritePrivateProfileStringA(sectionC.c_str(), nullptr, nullptr, path);
        break;
    }
    const std::string afterBytes = ReadBytes();
    g_case += "\nafter [" + Escaped(afterBytes) + "]";
    const profile::Document after = profile::Parse(afterBytes);

    char readBack[256];
    GetPrivateProfileStringA(sectionC.c_str(), keyC.c_str(), "\x01missing", readBack, sizeof readBack, path);
    const UINT readNumber = GetPrivateProfileIntA(sectionC.c_str(), keyC.c_str(), 7, path);
    CheckCopyIsCurrent(sectionC, keyC);
    if (!expressible) return 0;

    Check(written == TRUE, "a write into a writable folder succeeds");
    const std::vector<size_t> starts = LineStarts(before);
    switch (change) {
    case Change::SetText:
    case Change::SetNumber:
        Check(AsRead(valueC) == readBack, "a written value reads back");
        if (change == Change::SetNumber) Check(readNumber == number, "a written number reads back");
        if (entry != profile::kNone) {
            const size_t line = starts[entry];
            Check(KeptOutside(file, afterBytes, line, line + before.lines[entry].bytes.size()),
                  "a replaced value changes no byte outside its line");
            if (before.lines[entry].value == valueC) Check(afterBytes == file, "writing the value a line holds changes nothing");
        } else if (header != profile::kNone) {
            Check(afterBytes.size() > file.size() && KeptAround(file, afterBytes), "a new key keeps every byte of the file");
        } else {
            Check(afterBytes.compare(0, file.size(), file) == 0, "a new section keeps every byte of the file before it");
        }
        if (entry != profile::kNone) {
            Check(after.lines.size() == before.lines.size(), "a replaced value keeps the line count");
            for (size_t i = 0; i < before.lines.size(); ++i) {
                if (i != entry) Check(SameLine(before.lines[i], after.lines[i]), "a replaced value changes its line only");
            }
        } else if (header != profile::kNone) {
            const Edit edit = Difference(before, after);
            Check(edit.removed == 0 && edit.inserted == 1, "a new key adds one line");
            Check(edit.head > header && edit.head <= profile::SectionEnd(before, header), "a new key goes in its section");
        } else {
            const Edit edit = Difference(before, after);
            Check(edit.removed == 0 && edit.inserted == 2 && edit.head == before.lines.size(),
                  "a new section adds its header and the key at the end");
        }
        break;
    case Change::DeleteKey:
        if (entry != profile::kNone) {
            std::vector<profile::Line> expected = before.lines;
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(entry));
            Check(SameLines(after.lines, expected), "deleting a key removes its line only");
            Check(afterBytes == file.substr(0, starts[entry]) + file.substr(starts[entry + 1]),
                  "deleting a key removes the bytes of its line only");
        } else {
            Check(afterBytes == file, "deleting a missing key changes nothing");
        }
        break;
    case Change::DeleteSection:
        if (header != profile::kNone) {
            std::vector<profile::Line> expected = before.lines;
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(header),
                           expected.begin() + static_cast<std::ptrdiff_t>(profile::SectionEnd(before, header)));
            Check(SameLines(after.lines, expected), "deleting a section removes its lines only");
            const size_t first = header == profile::kLeadingLines ? 0 : starts[header];
            Check(afterBytes == file.substr(0, first) + file.substr(starts[profile::SectionEnd(before, header)]),
                  "deleting a section removes the bytes of its lines only");
        } else {
            Check(afterBytes == file, "deleting a missing section changes nothing");
        }
        break;
    }
    return 0;
}
