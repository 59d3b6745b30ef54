// When the back end sends held window drawing: at most once per refresh of the display. Time is
// cut into refresh intervals; a send is due when none was made in the current one, and the next
// due time is the start of the interval after the last send's.
//
// Where the display's vertical blank is known, the intervals are locked to it: each begins a
// guard's width (a sixth of the period) after a blank and takes no send in the guard's width
// before the next, so that a send does not land on the wrong side of a blank that is known only
// to within a millisecond or two, nor cross it on its way through a busy server.
// Otherwise they start at an arbitrary phase, which still keeps to one send per refresh.
#pragma once

#include <cstdint>

namespace platform::display {

class RefreshSchedule {
public:
    static constexpr uint64_t kDefaultIntervalUs = 1000000 / 60;
    // The shortest and longest refresh a display has.
    static constexpr uint64_t kShortestIntervalUs = 1000, kLongestIntervalUs = 1000000;

    // A rate of zero or less, or one no display has, keeps the interval it had. Ends any lock.
    void SetRate(double hertz) {
        if (hertz >= 1.0 && hertz <= 1000.0) intervalUs_ = static_cast<uint64_t>(1000000.0 / hertz);
        phaseUs_ = 0;
        guardUs_ = 0;
    }
    // Locks the intervals to a vertical blank at `vblankUs` that recurs every `periodUs`. A
    // period no display has is refused and the schedule stays as it was.
    bool Lock(uint64_t vblankUs, uint64_t periodUs) {
        if (periodUs < kShortestIntervalUs || periodUs > kLongestIntervalUs) return false;
        intervalUs_ = periodUs;
        guardUs_ = periodUs / 6;
        phaseUs_ = (vblankUs + guardUs_) % periodUs;
        return true;
    }
    uint64_t IntervalUs() const { return intervalUs_; }
    bool Locked() const { return guardUs_ != 0; }
    // How long a send stays due once an interval begins: to the guard before its blank.
    uint64_t DueSpanUs() const { return intervalUs_ - 2 * guardUs_; }

    bool Due(uint64_t nowUs) const {
        return (!sent_ || Index(nowUs) > Index(lastUs_)) && !InGuard(nowUs);
    }
    // The first moment from `nowUs` on when a send is due.
    uint64_t NextUs(uint64_t nowUs) const {
        if (Due(nowUs)) return nowUs;
        const uint64_t index = Index(nowUs) > Index(lastUs_) ? Index(nowUs) : Index(lastUs_);
        return Start(index + 1);
    }
    void Sent(uint64_t nowUs) {
        sent_ = true;
        lastUs_ = nowUs;
    }

private:
    // Intervals are numbered from one so that times before the first phase need no sign.
    uint64_t Index(uint64_t us) const { return (us + intervalUs_ - phaseUs_) / intervalUs_; }
    uint64_t Start(uint64_t index) const { return (index - 1) * intervalUs_ + phaseUs_; }
    // In the end of an interval that lies within the guard before the next blank.
    bool InGuard(uint64_t us) const { return us + 2 * guardUs_ >= Start(Index(us) + 1); }

    uint64_t intervalUs_ = kDefaultIntervalUs;
    uint64_t phaseUs_ = 0;  // where intervals begin, in [0, intervalUs_)
    uint64_t guardUs_ = 0;  // zero while not locked
    bool sent_ = false;
    uint64_t lastUs_ = 0;
};

}  // namespace platform::display
