#include "platform/x11/x11_shared_pixels.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <map>

#include "platform/x11/x11_shm_completion.h"

namespace platform::x11 {
namespace {

// Smaller blocks (sprites, icons) are uploaded once, if at all: not worth a segment each.
constexpr size_t kSmallestShared = size_t{1} << 20;

enum class Attachment { NotTried, Attached, Refused };

struct Segment {
    XShmSegmentInfo info{};
    size_t bytes = 0;
    Attachment attachment = Attachment::NotTried;
    unsigned long lastPut = 0;  // the serial of the last put from it
    // The client has written it since a put: its puts then ask the server to report their reads,
    // which the client waits for before it writes again. A block only read from after its first
    // puts (a canvas drawn once) costs the server no report and the client no event per put; a
    // write to it after all waits one round trip.
    bool rewritten = false;
};

bool attachFailed = false;

Bool NoEvent(Display*, XEvent*, XPointer) { return False; }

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
        // The server reads a put still under way from its own attachment, which it drops only
        // after the puts asked before the detach.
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

    void AwaitReads(const void* block) override {
        auto it = segments_.find(const_cast<void*>(block));
        if (it == segments_.end()) return;
        if (it->second.lastPut != 0) it->second.rewritten = true;
        if (display_ == nullptr || lastPut_ <= ShmReadThrough() || it->second.lastPut <= ShmReadThrough()) return;
        // Reports that have already arrived are read without waiting for more.
        XEvent none;
        XCheckIfEvent(display_, &none, NoEvent, nullptr);
        if (it->second.lastPut <= ShmReadThrough()) return;
        // The round trip's reply comes after the server has done every request before it.
        const unsigned long sync = NextRequest(display_);
        XSync(display_, False);
        ShmReadThroughAtLeast(sync - 1);
    }

    void Put(Display* display, Drawable drawable, GC gc, XImage& image, XShmSegmentInfo* info, int srcX, int srcY,
             int dstX, int dstY, unsigned width, unsigned height) {
        const unsigned long serial = NextRequest(display);
        auto it = segments_.find(info->shmaddr);
        const bool report = it == segments_.end() || it->second.rewritten;
        XShmPutImage(display, drawable, gc, &image, srcX, srcY, dstX, dstY, width, height, report ? True : False);
        if (it != segments_.end()) it->second.lastPut = serial;
        lastPut_ = serial;
    }

    void ForgetDisplay() { display_ = nullptr; }

private:
    Attachment Attach(Display* display, Segment& segment) {
        if (display_ == nullptr) {
            int major = 0, minor = 0;
            Bool pixmaps = False;
            if (!XShmQueryVersion(display, &major, &minor, &pixmaps)) return Attachment::Refused;
            display_ = display;
            // After the extension's own set-up, whose conversion of the report is called first.
            NoteShmCompletions(display);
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
    unsigned long lastPut_ = 0;  // of every block
};

SharedPixels& Instance() {
    static auto* instance = new SharedPixels();
    return *instance;
}

}  // namespace

PixelMemory* SharedPixelMemory() { return &Instance(); }

XShmSegmentInfo* AttachedSegment(Display* display, const void* block) { return Instance().Attached(display, block); }

void PutShared(Display* display, Drawable drawable, GC gc, XImage& image, XShmSegmentInfo* segment, int srcX,
               int srcY, int dstX, int dstY, unsigned width, unsigned height) {
    Instance().Put(display, drawable, gc, image, segment, srcX, srcY, dstX, dstY, width, height);
}

void ForgetSharedPixelsDisplay() { Instance().ForgetDisplay(); }

}  // namespace platform::x11
