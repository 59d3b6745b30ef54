// When the back end flushes Xlib. A flush sends the requests Xlib holds and then reads the
// connection, which costs system calls even when there is nothing to send and nothing came. Xlib
// numbers each request: when none was made since the last flush there is nothing to send, and no
// reply was waited for, so nothing was read into Xlib's or xcb's buffers that a wait on the
// connection would not see: the flush is spared.
#pragma once

namespace platform::display {

class FlushSchedule {
public:
    // `nextRequest`: the number Xlib gives its next request (NextRequest).
    bool Due(unsigned long nextRequest) const { return !flushed_ || nextRequest != flushedAt_; }
    void Flushed(unsigned long nextRequest) {
        flushed_ = true;
        flushedAt_ = nextRequest;
    }

private:
    bool flushed_ = false;
    unsigned long flushedAt_ = 0;
};

}  // namespace platform::display
