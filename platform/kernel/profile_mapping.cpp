// Mappings are read-only and private: a page let go is only unmapped, and is read from the file
// again if it is needed. Only the live mappings are ever let go of, so PassedBytes on a view of a
// string (the tests', the inserted text of a write) changes nothing.
//
// A read of a page past the end of a file that was shortened after it was mapped raises SIGBUS.
// The live mappings sit in a table a signal handler can read without a lock: a fault inside one
// puts zero pages over the rest of it and the read goes on; any other fault goes to the handler
// that was there before.
#include "platform/kernel/profile_mapping.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace platform::kernel::profile {
namespace {

// A reader's copy and a write's mapping are live at once at most, a few more in tests.
constexpr int kMostMappings = 32;

struct Guard {
    std::atomic<uintptr_t> start{0};  // 0 for a free place
    std::atomic<uintptr_t> end{0};    // the end of its last page
    std::atomic<bool> lost{false};
};

Guard g_guards[kMostMappings];
uintptr_t g_pageSize = 0;
struct sigaction g_previous {};

// Gives the fault to whoever handled SIGBUS before, or ends the process as SIGBUS does.
void PassOn(int signal, siginfo_t* info, void* context) {
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction) {
            g_previous.sa_sigaction(signal, info, context);
            return;
        }
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
        return;
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(signal, &byDefault, nullptr);
    raise(signal);  // a fault that is not raised again here is raised again when the read resumes
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Guard& guard : g_guards) {
        const uintptr_t start = guard.start.load(std::memory_order_acquire);
        const uintptr_t end = guard.end.load(std::memory_order_acquire);
        if (start == 0 || at < start || at >= end) continue;
        const uintptr_t page = at & ~(g_pageSize - 1);
        // The file ends before this page now: what is left of the mapping reads as zeros.
        if (mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                 0) == MAP_FAILED) {
            break;
        }
        guard.lost.store(true, std::memory_order_release);
        return;
    }
    PassOn(signal, info, context);
}

void GuardBusErrors() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        g_pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        struct sigaction handler {};
        handler.sa_sigaction = OnBusError;
        handler.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&handler.sa_mask);
        sigaction(SIGBUS, &handler, &g_previous);
    });
}

std::mutex g_watching;  // between those who file mappings and note their plain stretches

struct Range {
    uintptr_t start;
    uintptr_t end;
};
// Each mapping's plain stretches, in the order of the file; under g_watching. Never destroyed: a
// copy that a static holds may be let go of at exit, after any static here.
std::vector<Range>* const g_plain = new std::vector<Range>[kMostMappings];
// Enough for a file of terabytes; past it stretches are no longer noted, only read again.
constexpr size_t kMostStretches = 1 << 16;

// Files a mapping among the guarded ones: its place, or -1 when they are all taken.
int Watch(uintptr_t start, size_t size) {
    std::lock_guard<std::mutex> lock(g_watching);
    for (int i = 0; i < kMostMappings; ++i) {
        if (g_guards[i].start.load(std::memory_order_relaxed) != 0) continue;
        g_guards[i].end.store((start + size + g_pageSize - 1) & ~(g_pageSize - 1), std::memory_order_relaxed);
        g_guards[i].lost.store(false, std::memory_order_relaxed);
        g_plain[i].clear();
        g_guards[i].start.store(start, std::memory_order_release);
        return i;
    }
    return -1;
}

void Unwatch(int guard) {
    std::lock_guard<std::mutex> lock(g_watching);
    g_guards[guard].start.store(0, std::memory_order_release);
    std::vector<Range>().swap(g_plain[guard]);
}

// The live mapping that holds the byte at `at`, or -1.
int MappingOf(uintptr_t at) {
    for (int i = 0; i < kMostMappings; ++i) {
        const uintptr_t start = g_guards[i].start.load(std::memory_order_acquire);
        if (start != 0 && at >= start && at < g_guards[i].end.load(std::memory_order_acquire)) return i;
    }
    return -1;
}

bool IsPlain(const unsigned char* bytes, size_t size) {
    // Blocks whose verdict is gathered without a branch per byte, so that the loop runs wide.
    constexpr size_t kBlock = 4096;
    for (size_t at = 0; at < size; at += kBlock) {
        const size_t end = std::min(size, at + kBlock);
        unsigned char found = 0;
        for (size_t i = at; i < end; ++i) {
            const unsigned char b = bytes[i];
            found |= (b >> 7) | (b == '\n') | (b == '[') | (b == ']') | (b == '=');
        }
        if (found) return false;
    }
    return true;
}

// Notes the bytes as a plain stretch of their mapping when they are one.
void NotePlain(const char* bytes, size_t size) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(bytes), end = start + size;
    const int mapping = MappingOf(start);
    if (mapping < 0 || !IsPlain(reinterpret_cast<const unsigned char*>(bytes), size)) return;
    std::lock_guard<std::mutex> lock(g_watching);
    std::vector<Range>& stretches = g_plain[mapping];
    if (!stretches.empty() && start <= stretches.back().end) {
        if (start >= stretches.back().start) stretches.back().end = std::max(stretches.back().end, end);
        return;  // noted before, or an earlier part of the file than the last noted: kept in order
    }
    if (stretches.size() == kMostStretches) return;
    try {
        stretches.push_back(Range{start, end});
    } catch (const std::bad_alloc&) {
        // Not noted: a later search reads the bytes again.
    }
}

}  // namespace

MappedFile::~MappedFile() {
    if (size_ == 0) return;
    Unwatch(guard_);
    munmap(const_cast<char*>(data_), size_);
}

bool MappedFile::Lost() const { return size_ > 0 && g_guards[guard_].lost.load(std::memory_order_acquire); }

std::shared_ptr<const MappedFile> MapFile(const std::string& path, struct stat* opened) {
    GuardBusErrors();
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
    const int guard = size > 0 ? Watch(reinterpret_cast<uintptr_t>(data), size) : -1;
    std::shared_ptr<const MappedFile> file;
    if (size == 0 || guard >= 0) {
        try {
            file = std::make_shared<const MappedFile>(size > 0 ? static_cast<const char*>(data) : "", size, guard);
        } catch (const std::bad_alloc&) {
            if (guard >= 0) Unwatch(guard);
        }
    }
    if (!file) {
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
    for (const Guard& mapping : g_guards) {
        const uintptr_t start = mapping.start.load(std::memory_order_acquire);
        const uintptr_t end = mapping.end.load(std::memory_order_acquire);
        if (start == 0 || from < start || from >= end) continue;
        // Scans call this at least once a step: the steps since the last call are what is new.
        const uintptr_t window = 4 * kScanStep;
        const uintptr_t last = std::min(to, end) & ~(g_pageSize - 1);
        const uintptr_t first = last > start + window ? last - window : start;
        if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
        return;
    }
}

size_t PastPlainBytes(std::string_view bytes, size_t at) {
    if (at >= bytes.size()) return at;
    const uintptr_t from = reinterpret_cast<uintptr_t>(bytes.data() + at);
    const int mapping = MappingOf(from);
    if (mapping < 0) return at;
    std::lock_guard<std::mutex> lock(g_watching);
    const std::vector<Range>& stretches = g_plain[mapping];
    auto after = std::upper_bound(stretches.begin(), stretches.end(), from,
                                  [](uintptr_t address, const Range& r) { return address < r.start; });
    if (after == stretches.begin() || from >= std::prev(after)->end) return at;
    return std::min(bytes.size(), static_cast<size_t>(std::prev(after)->end - reinterpret_cast<uintptr_t>(bytes.data())));
}

size_t FindByte(std::string_view bytes, char c, size_t from) {
    for (size_t at = from; at < bytes.size();) {
        const size_t length = std::min(kScanStep, bytes.size() - at);
        if (const void* found = std::memchr(bytes.data() + at, c, length)) {
            return static_cast<size_t>(static_cast<const char*>(found) - bytes.data());
        }
        if (length == kScanStep) {
            NotePlain(bytes.data() + at, length);
            PassedBytes(bytes, at + length);
        }
        at += length;
        if (length == kScanStep && NeverPlain(c)) at = PastPlainBytes(bytes, at);
    }
    return std::string_view::npos;
}

}  // namespace platform::kernel::profile
