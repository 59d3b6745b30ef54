// What the display's notices of its vertical blanks say about when they come. Each notice is the
// blank's counter (MSC) and the time it happened (UST), from the server's clock. The first notice
// gives the phase; the period and the phase are then fitted to the last few notices, which lie
// ever more blanks apart up to a few seconds: between them the refresh schedule runs on its own,
// and each notice corrects its drift. The fit takes medians (of the slopes between notices far
// apart, then of where each notice puts the blank), so that a notice told late or early (a server
// that keeps its blanks with millisecond timers, and is busy) moves it little. Until notices lie
// far enough apart, the period is the one assumed.
//
// A server's clock may not be ours (a display on another machine): a notice whose UST lies ahead
// of the moment it arrived, or far behind it, is dated by its arrival instead. A notice far from
// where the fit puts its blank is set aside; a second one in a row starts the lock again from it
// (a mode change, another monitor).
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/display/refresh_schedule.h"

namespace platform::display {

struct VblankNotice {
    uint64_t ustUs = 0;      // when the blank happened, on the server's clock
    uint64_t msc = 0;        // the blank's number
    uint64_t arrivalUs = 0;  // when the notice was read, on ours
};

class VblankLock {
public:
    // The fewest blanks between notices, and the most; and the fewest between two notices that
    // measure the period.
    static constexpr uint64_t kFirstStep = 4;
    static constexpr uint64_t kLongestStepUs = 4000000;
    static constexpr uint64_t kMeasuringBlanks = 100;
    // How many of the last notices the fit takes.
    static constexpr int kMarks = 9;
    // How far a UST may lie from the notice's arrival and still be on our clock: a little ahead
    // for clocks read at different instants, and behind by as long as a busy program may take to
    // read it.
    static constexpr uint64_t kAheadUs = 2000, kBehindUs = 1000000;
    // How long after the blank it was asked for a notice may take before the server is taken
    // to have refused.
    static constexpr uint64_t kAnswerUs = 1000000;

    // Starts again from the next notice; `periodUs` is the period to assume until one is measured.
    void Restart(uint64_t periodUs) {
        *this = VblankLock{};
        periodUs_ = periodUs;
    }

    // The blank to ask to be told of next: 0 for the next one. Never one gone by: the server
    // would answer at once with the time of asking, not of a blank.
    uint64_t NextMsc() const { return count_ > 0 ? std::max(Newest().msc, asideMsc_) + step_ : 0; }
    // The notice for NextMsc() was asked for at `nowUs`.
    void Asked(uint64_t nowUs) {
        const uint64_t blanks = count_ > 0 ? step_ : 1;
        answerByUs_ = nowUs + blanks * periodUs_ + kAnswerUs;
    }
    // No notice came for the last one asked for, long after it was due.
    bool Overdue(uint64_t nowUs) const { return answerByUs_ != 0 && nowUs > answerByUs_; }

    // Takes a notice; true when the lock changed. A notice of a blank no later than the last one
    // answers an older question and changes nothing.
    bool Take(const VblankNotice& notice) {
        const bool ours = notice.ustUs <= notice.arrivalUs + kAheadUs && notice.arrivalUs <= notice.ustUs + kBehindUs;
        const Mark mark{ours ? notice.ustUs : notice.arrivalUs, notice.msc};
        if (count_ > 0 && mark.msc <= std::max(Newest().msc, asideMsc_)) return false;
        answerByUs_ = 0;
        if (count_ == 0 || ours != ours_ || mark.us <= Newest().us) {
            StartFrom(mark, ours);
            return true;
        }
        if (measured_ && Off(mark) > periodUs_ / 4) {
            if (setAside_) {
                StartFrom(mark, ours);
                return true;
            }
            // Asked again soon: a second far notice tells a move from a stray one.
            setAside_ = true;
            asideMsc_ = mark.msc;
            step_ = kFirstStep;
            return false;
        }
        setAside_ = false;
        marks_[(first_ + count_) % kMarks] = mark;
        if (count_ < kMarks) {
            ++count_;
        } else {
            first_ = (first_ + 1) % kMarks;
        }
        Fit();
        // The next notice half as many blanks on as the notices fitted span: the schedule's
        // drift until then stays within half a notice's error.
        const uint64_t span = (Newest().msc - marks_[first_].msc) / 2;
        const uint64_t longest = kLongestStepUs / periodUs_;
        step_ = span < longest ? span : longest;
        if (step_ < kFirstStep) step_ = kFirstStep;
        return true;
    }

    // A blank's number and time on our clock, and the period: the one measured, else the one
    // assumed.
    bool Noticed() const { return count_ > 0; }
    uint64_t VblankUs() const { return vblankUs_; }
    uint64_t VblankMsc() const { return count_ > 0 ? Newest().msc : 0; }
    uint64_t PeriodUs() const { return periodUs_; }
    bool Measured() const { return measured_; }
    bool OnOurClock() const { return ours_; }

private:
    struct Mark {
        uint64_t us = 0;
        uint64_t msc = 0;
    };

    const Mark& Newest() const { return marks_[(first_ + count_ - 1) % kMarks]; }
    const Mark& At(int i) const { return marks_[(first_ + i) % kMarks]; }

    void StartFrom(const Mark& mark, bool ours) {
        const uint64_t period = periodUs_;
        *this = VblankLock{};
        periodUs_ = period;
        ours_ = ours;
        marks_[0] = mark;
        count_ = 1;
        vblankUs_ = mark.us;
    }

    // How far `mark` lies from where the fit puts its blank.
    uint64_t Off(const Mark& mark) const {
        const uint64_t predicted = vblankUs_ + (mark.msc - Newest().msc) * periodUs_;
        return predicted > mark.us ? predicted - mark.us : mark.us - predicted;
    }

    static int64_t Median(int64_t* values, int n) {
        std::sort(values, values + n);
        return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

    void Fit() {
        // Slopes in nanoseconds per blank, for a period exact to well under a microsecond.
        int64_t slopes[kMarks * (kMarks - 1) / 2];
        int n = 0;
        for (int i = 0; i < count_; ++i) {
            for (int j = i + 1; j < count_; ++j) {
                if (At(j).msc - At(i).msc < kMeasuringBlanks) continue;
                slopes[n++] = static_cast<int64_t>((At(j).us - At(i).us) * 1000 / (At(j).msc - At(i).msc));
            }
        }
        // A median of fewer than three would follow a stray notice.
        int64_t periodNs = static_cast<int64_t>(periodUs_) * 1000;
        if (n >= 3) {
            const int64_t measured = Median(slopes, n);
            if (measured >= static_cast<int64_t>(RefreshSchedule::kShortestIntervalUs * 1000) &&
                measured <= static_cast<int64_t>(RefreshSchedule::kLongestIntervalUs * 1000)) {
                periodNs = measured;
                measured_ = true;
            }
        }
        // Where each notice puts the newest one's blank, against the newest's own UST.
        const Mark& newest = Newest();
        int64_t offsets[kMarks];
        for (int i = 0; i < count_; ++i) {
            const int64_t ahead = static_cast<int64_t>(newest.msc - At(i).msc) * periodNs / 1000;
            offsets[i] = static_cast<int64_t>(At(i).us) + ahead - static_cast<int64_t>(newest.us);
        }
        vblankUs_ = static_cast<uint64_t>(static_cast<int64_t>(newest.us) + Median(offsets, count_));
        periodUs_ = static_cast<uint64_t>((periodNs + 500) / 1000);
    }

    Mark marks_[kMarks];
    int first_ = 0, count_ = 0;
    bool ours_ = true;
    bool measured_ = false;
    bool setAside_ = false;
    uint64_t asideMsc_ = 0;  // the last notice set aside
    uint64_t vblankUs_ = 0;
    uint64_t step_ = kFirstStep;
    uint64_t periodUs_ = 0;
    uint64_t answerByUs_ = 0;
};

}  // namespace platform::display
