// When the back end sends held window drawing: at most once per refresh of the display. Time is
// cut into refresh intervals; a send is due when none was made in the current one, and the next
// due time is the start of the interval after the last send's.
#pragma once

#include <cstdint>

namespace platform::sdl {

class RefreshSchedule {
public:
    static constexpr uint64_t kDefaultIntervalUs = 1000000 / 60;

    // A rate of zero or less, or one no display has, keeps the interval it had.
    void SetRate(double hertz) {
        if (hertz >= 1.0 && hertz <= 1000.0) intervalUs_ = static_cast<uint64_t>(1000000.0 / hertz);
    }
    uint64_t IntervalUs() const { return intervalUs_; }

    bool Due(uint64_t nowUs) const { return !sent_ || nowUs / intervalUs_ > lastUs_ / intervalUs_; }
    // The first moment a send is due again.
    uint64_t NextUs() const { return sent_ ? (lastUs_ / intervalUs_ + 1) * intervalUs_ : 0; }
    void Sent(uint64_t nowUs) {
        sent_ = true;
        lastUs_ = nowUs;
    }

private:
    uint64_t intervalUs_ = kDefaultIntervalUs;
    bool sent_ = false;
    uint64_t lastUs_ = 0;
};

}  // namespace platform::sdl
