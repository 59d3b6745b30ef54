// A copy is known by the status of the file it came from: device and inode (a replacement by
// rename is another file), size, and the times of the last write and the last change. Those
// times come in steps of the file system's clock (a tick, or whole seconds on some), so a change
// made within a step of the last one can leave them as they were; until its file is older than
// that, a copy is checked at each read against a fingerprint of the bytes it was indexed from. A
// copy is a mapping of the file, indexed: it costs a window of memory whatever the file's size.
// The mapping shows the file's bytes as they are now, so comparing it with a new one would tell
// nothing; what an in-place rewrite changes is the fingerprint.
#include "platform/kernel/profile_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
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

uint64_t RotateLeft(uint64_t v, int bits) { return (v << bits) | (v >> (64 - bits)); }

// A 64-bit digest of the bytes, four lanes of multiply-rotate rounds so that it runs near memory
// speed. Any change of the bytes changes it but by a chance of one in 2^64.
uint64_t Fingerprint(std::string_view bytes) {
    constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87u, kPrime2 = 0xC2B2AE3D27D4EB4Fu;
    uint64_t lanes[4] = {kPrime1, kPrime2, ~kPrime1, ~kPrime2};
    const auto round = [](uint64_t lane, uint64_t word) { return RotateLeft(lane + word * kPrime2, 31) * kPrime1; };
    size_t at = 0;
    for (size_t stepEnd; at + 32 <= bytes.size(); at = stepEnd) {
        stepEnd = std::min(bytes.size() & ~size_t{31}, at + kScanStep);
        for (; at < stepEnd; at += 32) {
            for (int lane = 0; lane < 4; ++lane) {
                uint64_t word;
                std::memcpy(&word, bytes.data() + at + 8 * lane, sizeof word);
                lanes[lane] = round(lanes[lane], word);
            }
        }
        PassedBytes(bytes, at);
    }
    uint64_t digest = bytes.size() * kPrime1;
    for (uint64_t lane : lanes) digest = round(digest ^ lane, lane);
    for (; at < bytes.size(); ++at) digest = round(digest, static_cast<unsigned char>(bytes[at]));
    digest ^= digest >> 29;
    digest *= kPrime2;
    return digest ^ (digest >> 32);
}

struct Copy {
    FileStamp stamp;
    bool settled = false;  // the stamp alone tells this version from any later one
    uint64_t fingerprint = 0;  // of the bytes indexed, taken while the copy has not settled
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
    const bool sameFile = g_copy.index && SameStamp(g_copy.stamp, StampOf(now));
    if (sameFile && g_copy.settled) return g_copy.index;
    timespec readAt{};
    clock_gettime(CLOCK_REALTIME, &readAt);
    // The same inode and size: the copy's mapping still covers the whole file, and shows what it
    // holds now. Bytes that fingerprint the same keep the index.
    if (sameFile && Fingerprint(g_copy.index->Bytes()) == g_copy.fingerprint) {
        g_copy.settled = Settled(g_copy.stamp, readAt, g_settle);
        return g_copy.index;
    }
    g_copy = Copy{};
    struct stat opened{};
    std::shared_ptr<const MappedFile> file = MapFile(path, &opened);
    if (!file) return nullptr;
    Copy copy;
    copy.stamp = StampOf(opened);
    copy.settled = Settled(copy.stamp, readAt, g_settle);
    // Taken before the index, so that a change made while it is built shows at the next read.
    if (!copy.settled) copy.fingerprint = Fingerprint(file->Bytes());
    copy.index = std::make_shared<const Index>(std::move(file));
    g_copy = std::move(copy);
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
