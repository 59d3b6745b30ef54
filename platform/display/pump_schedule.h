// When the back end lets SDL read the host's connection. Each read is several system calls even
// when nothing came, and the message loop asks many times a frame. Within a millisecond of the
// last read, or of a wait on the connection that heard nothing, what a new read would bring is at
// most that old: it is left for the next. SDL also does timed work of its own when pumped (a focus
// change it holds back for a while), so it is pumped now and then even while the connection stays
// quiet.
#pragma once

#include <cstdint>

namespace platform::display {

class PumpSchedule {
public:
    static constexpr uint64_t kLookIntervalUs = 1000;
    static constexpr uint64_t kQuietPumpIntervalUs = 100000;

    bool Due(uint64_t nowUs) const {
        return lookedAtUs_ == 0 || nowUs - lookedAtUs_ >= kLookIntervalUs || nowUs - pumpedAtUs_ >= kQuietPumpIntervalUs;
    }
    void Pumped(uint64_t nowUs) { lookedAtUs_ = pumpedAtUs_ = nowUs; }
    // A wait on the connection ran out: nothing came since it began.
    void FoundQuiet(uint64_t nowUs) { lookedAtUs_ = nowUs; }
    // The connection has something to read, or Xlib holds events already read.
    void Heard() { lookedAtUs_ = 0; }

private:
    uint64_t lookedAtUs_ = 0;  // when the connection was last read or found quiet; 0: read it now
    uint64_t pumpedAtUs_ = 0;  // when SDL was last pumped
};

}  // namespace platform::display
