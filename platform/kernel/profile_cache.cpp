// A copy is known by the status of the file it came from: device and inode (a replacement by
// rename is another file), size, and the times of the last write and the last change. Those
// times come in steps of the file system's clock (a tick, or whole seconds on some), so a change
// made within a step of the last one can leave them as they were; until its file is older than
// that, a copy is made again at each read. A copy is a mapping of the file, indexed: it costs a
// window of memory whatever the file's size.
#include "platform/kernel/profile_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <mutex>

#include "platform/kernel/profile_mapping.h"

namespace platform::kernel::profile {
namespace {

constexpr long long kSettleNanoseconds = 2'000'000'000;  // FAT keeps times to two seconds

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
};

FileStamp StampOf(const struct stat& st) { return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool SameStamp(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && SameTime(a.modified, b.modified) &&
           SameTime(a.changed, b.changed);
}

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// Whether every change after `readAt` must give the file another stamp: its last change (either
// time, as a file system may not keep both) is more than the settle time before the read.
bool Settled(const FileStamp& stamp, const timespec& readAt, long long settle) {
    const long long latest = std::max(Nanoseconds(stamp.modified), Nanoseconds(stamp.changed));
    return latest < Nanoseconds(readAt) - settle;
}

struct Copy {
    FileStamp stamp;
    bool settled = false;  // the stamp alone tells this version from any later one
    std::shared_ptr<const Index> index;
};

std::mutex g_mutex;
Copy g_copy;
long long g_settle = kSettleNanoseconds;

}  // namespace

std::shared_ptr<const Index> ReadIndexed(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    struct stat now{};
    if (path.empty() || stat(path.c_str(), &now) != 0) {
        g_copy = Copy{};
        return nullptr;
    }
    if (g_copy.index && g_copy.settled && SameStamp(g_copy.stamp, StampOf(now))) return g_copy.index;
    timespec readAt{};
    clock_gettime(CLOCK_REALTIME, &readAt);
    g_copy = Copy{};
    struct stat opened{};
    std::shared_ptr<const MappedFile> file = MapFile(path, &opened);
    if (!file) return nullptr;
    g_copy.index = std::make_shared<const Index>(std::move(file));
    g_copy.stamp = StampOf(opened);
    g_copy.settled = Settled(g_copy.stamp, readAt, g_settle);
    return g_copy.index;
}

void ForgetIndexedFiles() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_copy = Copy{};
}

void SetSettleTimeForTests(long long nanoseconds) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_settle = nanoseconds < 0 ? kSettleNanoseconds : nanoseconds;
}

}  // namespace platform::kernel::profile
