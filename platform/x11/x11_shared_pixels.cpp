#include "platform/x11/x11_shared_pixels.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <map>

namespace platform::sdl {
namespace {

// Smaller blocks (sprites, icons) are uploaded once, if at all: not worth a segment each.
constexpr size_t kSmallestShared = size_t{1} << 20;

enum class Attachment { NotTried, Attached, Refused };

struct Segment {
    XShmSegmentInfo info{};
    size_t bytes = 0;
    Attachment attachment = Attachment::NotTried;
};

bool attachFailed = false;

int NoteFailure(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

class SharedPixels final : public PixelMemory {
public:
    void* Allocate(size_t bytes) override {
        if (bytes < kSmallestShared) return nullptr;
        // Readable and writable by this user alone; the server attaches it on the client's behalf.
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0) return nullptr;
        void* address = shmat(id, nullptr, 0);
        // Marked for removal at once: the system frees it when the last process detaches it, even
        // if this one ends without doing so. The server may still attach it (Linux allows that).
        shmctl(id, IPC_RMID, nullptr);
        if (address == reinterpret_cast<void*>(-1)) return nullptr;
        Segment& segment = segments_[address];
        segment.info.shmid = id;
        segment.info.shmaddr = static_cast<char*>(address);
        segment.info.readOnly = False;
        segment.bytes = bytes;
        return address;
    }

    bool Free(void* block) override {
        auto it = segments_.find(block);
        if (it == segments_.end()) return false;
        // Every upload from it was waited for, so the server reads nothing from it any more.
        if (it->second.attachment == Attachment::Attached && display_ != nullptr) {
            XShmDetach(display_, &it->second.info);
        }
        shmdt(block);
        segments_.erase(it);
        return true;
    }

    XShmSegmentInfo* Attached(Display* display, const void* block) {
        auto it = segments_.find(const_cast<void*>(block));
        if (it == segments_.end()) return nullptr;
        Segment& segment = it->second;
        if (segment.attachment == Attachment::NotTried) segment.attachment = Attach(display, segment);
        return segment.attachment == Attachment::Attached ? &segment.info : nullptr;
    }

    void ForgetDisplay() { display_ = nullptr; }

private:
    Attachment Attach(Display* display, Segment& segment) {
        if (display_ == nullptr) {
            int major = 0, minor = 0;
            Bool pixmaps = False;
            if (!XShmQueryVersion(display, &major, &minor, &pixmaps)) return Attachment::Refused;
            display_ = display;
        }
        if (display != display_) return Attachment::Refused;
        // A refusal comes back as an error: caught here, around a round trip.
        attachFailed = false;
        XSync(display, False);
        auto previous = XSetErrorHandler(NoteFailure);
        const Status sent = XShmAttach(display, &segment.info);
        XSync(display, False);
        XSetErrorHandler(previous);
        return sent && !attachFailed ? Attachment::Attached : Attachment::Refused;
    }

    std::map<void*, Segment> segments_;
    Display* display_ = nullptr;
};

SharedPixels& Instance() {
    static auto* instance = new SharedPixels();
    return *instance;
}

}  // namespace

PixelMemory* SharedPixelMemory() { return &Instance(); }

XShmSegmentInfo* AttachedSegment(Display* display, const void* block) { return Instance().Attached(display, block); }

void ForgetSharedPixelsDisplay() { Instance().ForgetDisplay(); }

}  // namespace platform::sdl
