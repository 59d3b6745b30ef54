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

std::mutex g_watching;  // between those who file mappings; the handler only reads

// Files a mapping among the guarded ones: its place, or -1 when they are all taken.
int Watch(uintptr_t start, size_t size) {
    std::lock_guard<std::mutex> lock(g_watching);
    for (int i = 0; i < kMostMappings; ++i) {
        if (g_guards[i].start.load(std::memory_order_relaxed) != 0) continue;
        g_guards[i].end.store((start + size + g_pageSize - 1) & ~(g_pageSize - 1), std::memory_order_relaxed);
        g_guards[i].lost.store(false, std::memory_order_relaxed);
        g_guards[i].start.store(start, std::memory_order_release);
        return i;
    }
    return -1;
}

void Unwatch(int guard) {
    std::lock_guard<std::mutex> lock(g_watching);
    g_guards[guard].start.store(0, std::memory_order_release);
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
