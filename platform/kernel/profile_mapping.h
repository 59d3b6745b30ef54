// A profile file's bytes as the profile functions read them: mapped, never copied onto the heap,
// and only when the file is a regular one. A scan over a mapping lets the pages it has passed go
// (FindByte, PassedBytes), so that even a huge file costs a window of memory however far it is
// read, and a read that would block (a FIFO, a device) is never made. A mapped file that another
// program shortens in place while it is read reads as zeros past its new end, never ends the
// process (SIGBUS), and says so (Lost).
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform::kernel::profile {

class MappedFile {
public:
    // `guard`: the mapping's place among the guarded ones (none for an empty file).
    MappedFile(const char* data, size_t size, int guard) : data_(data), size_(size), guard_(guard) {}
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    std::string_view Bytes() const { return {data_, size_}; }
    // Whether some of its bytes were cut off the file while it was mapped: those read as zeros,
    // and what was made of them is no copy of the file.
    bool Lost() const;

private:
    const char* data_;
    size_t size_;
    int guard_;
};

// The errno of a file that is there but is no regular file: it reads as empty and is not written.
constexpr int kNotRegularFile = ENODEV;

// Maps the file at `path` for reading. The open never blocks (a FIFO no one writes to) and only a
// regular file is mapped. Null, with errno saying why, when it is not: missing (ENOENT), no
// regular file (kNotRegularFile), no memory for the mapping or too many mapped at once (ENOMEM). `opened`, when given, gets
// the status of the file that was mapped.
std::shared_ptr<const MappedFile> MapFile(const std::string& path, struct stat* opened = nullptr);

// bytes.find(c, from), in steps, letting go of the pages of a mapping that each step has passed.
// A whole step of a mapping without `c` is looked at once more while it is at hand: when it is
// plain (no line ending, '[', ']' or '=', no byte of 0x80 or over), that is noted, and a later
// search for one of those characters goes past it without reading it again.
size_t FindByte(std::string_view bytes, char c, size_t from);
// Whether no plain stretch can hold `c`: a search for it may skip them.
constexpr bool NeverPlain(char c) { return c == '\n' || c == '[' || c == ']' || c == '='; }
// Where a search for a character that is NeverPlain may go on from `at`: past the plain stretch
// of a mapping that an earlier search noted there, or `at` itself.
size_t PastPlainBytes(std::string_view bytes, size_t at);
// Lets go of the whole pages of a mapping in the few steps before `bytes.data() + upTo`, when
// `bytes` lies in one: they come back from the file if they are read again. Does nothing to other
// memory. A scan calls it at least once every kScanStep bytes.
void PassedBytes(std::string_view bytes, size_t upTo);
// How far a scan goes between two calls of PassedBytes.
constexpr size_t kScanStep = size_t{8} << 20;

}  // namespace platform::kernel::profile
