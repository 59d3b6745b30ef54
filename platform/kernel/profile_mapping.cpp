// Mappings are read-only and private: a page let go is only unmapped, and is read from the file
// again if it is needed. Only the live mappings are ever let go of, so PassedBytes on a view of a
// string (the tests', the inserted text of a write) changes nothing.
#include "platform/kernel/profile_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace platform::kernel::profile {
namespace {

struct Range {
    uintptr_t start;
    uintptr_t end;
};

struct Registry {
    std::mutex mutex;
    std::vector<Range> mappings;
};

// Never destroyed: a copy that a static holds may be let go of at exit, after any static here.
Registry& Live() {
    static Registry* const registry = new Registry;
    return *registry;
}

uintptr_t PageSize() {
    static const uintptr_t size = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

MappedFile::~MappedFile() {
    if (size_ == 0) return;
    {
        Registry& live = Live();
        std::lock_guard<std::mutex> lock(live.mutex);
        const uintptr_t start = reinterpret_cast<uintptr_t>(data_);
        live.mappings.erase(std::remove_if(live.mappings.begin(), live.mappings.end(),
                                           [start](const Range& r) { return r.start == start; }),
                            live.mappings.end());
    }
    munmap(const_cast<char*>(data_), size_);
}

std::shared_ptr<const MappedFile> MapFile(const std::string& path, struct stat* opened) {
    Registry& live = Live();  // made, if it must be, before anything that would need undoing
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st{};
    int error = 0;
    if (fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        error = kNotRegularFile;
    } else if (static_cast<uintmax_t>(st.st_size) > SIZE_MAX / 2) {
        error = ENOMEM;
    }
    const size_t size = error ? 0 : static_cast<size_t>(st.st_size);
    void* data = nullptr;
    if (!error && size > 0) {
        data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED) error = errno;
    }
    close(fd);
    if (error) {
        errno = error;
        return nullptr;
    }
    std::shared_ptr<const MappedFile> file;
    const uintptr_t start = reinterpret_cast<uintptr_t>(data);
    try {
        std::lock_guard<std::mutex> lock(live.mutex);
        if (size > 0) live.mappings.push_back(Range{start, start + size});
        file = std::make_shared<const MappedFile>(size > 0 ? static_cast<const char*>(data) : "", size);
    } catch (const std::bad_alloc&) {
        std::lock_guard<std::mutex> lock(live.mutex);
        if (size > 0 && !live.mappings.empty() && live.mappings.back().start == start) live.mappings.pop_back();
        if (size > 0) munmap(data, size);
        errno = ENOMEM;
        return nullptr;
    }
    if (opened) *opened = st;
    return file;
}

void PassedBytes(std::string_view bytes, size_t upTo) {
    const uintptr_t from = reinterpret_cast<uintptr_t>(bytes.data());
    const uintptr_t to = from + std::min(upTo, bytes.size());
    Registry& live = Live();
    std::lock_guard<std::mutex> lock(live.mutex);
    for (const Range& mapping : live.mappings) {
        if (from < mapping.start || from >= mapping.end) continue;
        // Scans call this at least once a step: the steps since the last call are what is new.
        const uintptr_t page = PageSize();
        const uintptr_t window = 4 * kScanStep;
        const uintptr_t last = std::min(to, mapping.end) & ~(page - 1);
        const uintptr_t first = last > mapping.start + window ? last - window : mapping.start;
        if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
        return;
    }
}

size_t FindByte(std::string_view bytes, char c, size_t from) {
    for (size_t at = from; at < bytes.size(); at += kScanStep) {
        const size_t length = std::min(kScanStep, bytes.size() - at);
        if (const void* found = std::memchr(bytes.data() + at, c, length)) {
            return static_cast<size_t>(static_cast<const char*>(found) - bytes.data());
        }
        if (length == kScanStep) PassedBytes(bytes, at + length);
    }
    return std::string_view::npos;
}

}  // namespace platform::kernel::profile
