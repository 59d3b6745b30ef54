// What the display's notices of its vertical blanks make of the refresh: the phase from one
// notice, the period from notices far apart, each notice correcting the drift, a fresh start when
// the blanks move, and notices dated by their arrival where the server's clock is not ours.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display/vblank_lock.h"

namespace {

using platform::display::VblankLock;
using platform::display::VblankNotice;

// A display's blanks: blank `msc` at `firstUs` + (msc - firstMsc) x period on the server's clock,
// each told up to `lateUs` late, and arriving here `latencyUs` after, on a clock `offsetUs` apart.
struct Display {
    double periodUs;
    uint64_t firstUs;
    uint64_t firstMsc;
    int64_t offsetUs = 0;  // our clock minus the server's
    uint64_t latencyUs = 80;
    uint64_t lateUs = 1000;  // a server's millisecond timers
    uint64_t Blank(uint64_t msc) const {
        return firstUs + static_cast<uint64_t>(static_cast<double>(msc - firstMsc) * periodUs);
    }
    VblankNotice Notice(uint64_t msc) const {
        const uint64_t ust = Blank(msc) + (msc * 7919) % lateUs;
        return VblankNotice{ust, msc, static_cast<uint64_t>(static_cast<int64_t>(ust + latencyUs) + offsetUs)};
    }
};

// Follows the lock's questions for `seconds`; returns the largest error, in microseconds, of the
// blank it puts at each answer's time before that answer corrects it.
uint64_t Follow(VblankLock& lock, const Display& display, double seconds, uint64_t& answers) {
    uint64_t worst = 0;
    uint64_t msc = display.firstMsc + 1;
    answers = 0;
    for (;;) {
        if (lock.Noticed()) {
            msc = lock.NextMsc();
            const uint64_t predicted = lock.VblankUs() + (msc - lock.VblankMsc()) * lock.PeriodUs();
            const uint64_t truth = static_cast<uint64_t>(static_cast<int64_t>(display.Blank(msc)) + display.offsetUs);
            if (lock.Measured()) {
                worst = std::max<uint64_t>(worst, predicted > truth ? predicted - truth : truth - predicted);
            }
        }
        if (display.Blank(msc) > display.firstUs + static_cast<uint64_t>(seconds * 1e6)) return worst;
        lock.Asked(display.Notice(msc).arrivalUs - 1000);
        EXPECT_TRUE(lock.Take(display.Notice(msc)));
        ++answers;
    }
}

TEST(VblankLock, PhaseFromTheFirstNoticeAndPeriodFromNoticesFarApart) {
    // A server's own blanks, told by millisecond timers; a monitor's, told to within a little.
    const Display displays[] = {{16666.0, 3000000000, 180000}, {16683.35, 123456789, 42},
                                {6944.44, 50000000, 7, 0, 80, 200}, {16666.67, 9000000000, 540000}};
    for (const Display& display : displays) {
        VblankLock lock;
        lock.Restart(16666);
        EXPECT_EQ(lock.NextMsc(), 0u) << "the first question is for the next blank";
        const VblankNotice first = display.Notice(display.firstMsc + 1);
        ASSERT_TRUE(lock.Take(first));
        EXPECT_TRUE(lock.Noticed());
        EXPECT_TRUE(lock.OnOurClock());
        EXPECT_EQ(lock.VblankUs(), first.ustUs);
        EXPECT_FALSE(lock.Measured());
        EXPECT_EQ(lock.PeriodUs(), 16666u) << "assumed until measured";
        EXPECT_EQ(lock.NextMsc(), first.msc + VblankLock::kFirstStep);

        uint64_t answers = 0;
        const uint64_t worst = Follow(lock, display, 60.0, answers);
        EXPECT_TRUE(lock.Measured());
        EXPECT_NEAR(static_cast<double>(lock.PeriodUs()), display.periodUs, 1.0) << display.periodUs;
        // Each answer finds the blank well within the schedule's guard of where the lock put it.
        EXPECT_LE(worst, static_cast<uint64_t>(display.periodUs / 8)) << display.periodUs;
        // A minute costs under thirty questions: a dozen or so while the lock settles, then one
        // every four seconds.
        EXPECT_LE(answers, 60u / 4 + 15) << display.periodUs;
        EXPECT_LE(lock.NextMsc() - lock.VblankMsc(), static_cast<uint64_t>(4e6 / display.periodUs) + 1);
    }
}

TEST(VblankLock, SetsAStrayNoticeAsideAndStartsAgainWhenTheBlanksMove) {
    const Display before{16666.0, 1000000000, 1000};
    VblankLock lock;
    lock.Restart(16666);
    uint64_t answers = 0;
    Follow(lock, before, 20.0, answers);
    ASSERT_TRUE(lock.Measured());
    // Where the lock puts blank `msc`, shifted.
    auto at = [](const VblankLock& l, uint64_t msc, int64_t shiftUs) {
        const uint64_t predicted = l.VblankUs() + (msc - l.VblankMsc()) * l.PeriodUs();
        return static_cast<uint64_t>(static_cast<int64_t>(predicted) + shiftUs);
    };
    struct Case {
        const char* what;
        int64_t firstShiftUs, secondShiftUs;  // two notices in a row against the lock
        bool restarts;
    };
    const Case cases[] = {
        {"on time", 0, 0, false},
        {"a little late, then early", 3000, -2000, false},
        {"a stray a third of a period early, then on time", -5555, 0, false},
        {"a stray half a period late, then on time", 8333, 0, false},
        {"a third of a period early, twice", -5555, -5555, true},
        {"half a period late, twice", 8333, 8333, true},
    };
    for (const Case& c : cases) {
        VblankLock moved = lock;
        const uint64_t msc = moved.NextMsc();
        const uint64_t ust = at(lock, msc, c.firstShiftUs);
        const bool stray = std::llabs(c.firstShiftUs) > 16666 / 4;
        EXPECT_EQ(moved.Take(VblankNotice{ust, msc, ust + 100}), !stray) << c.what;
        EXPECT_TRUE(moved.Measured()) << c.what;
        if (stray) {
            EXPECT_EQ(moved.VblankUs(), lock.VblankUs()) << c.what << ": set aside";
            EXPECT_EQ(moved.NextMsc(), msc + VblankLock::kFirstStep) << c.what << ": asked again soon";
        } else {
            EXPECT_LE(std::llabs(static_cast<int64_t>(moved.VblankUs() - at(lock, msc, 0))), 1000) << c.what
                << ": one notice moves the fit little";
        }
        const uint64_t second = moved.NextMsc();
        const uint64_t ust2 = at(lock, second, c.secondShiftUs);
        ASSERT_TRUE(moved.Take(VblankNotice{ust2, second, ust2 + 100})) << c.what;
        EXPECT_EQ(moved.Measured(), !c.restarts) << c.what;
        if (c.restarts) {
            EXPECT_EQ(moved.VblankUs(), ust2) << c.what << ": starts from the second";
            EXPECT_EQ(moved.PeriodUs(), lock.PeriodUs()) << c.what << ": the old period is assumed";
            EXPECT_EQ(moved.NextMsc(), second + VblankLock::kFirstStep) << c.what;
        } else {
            EXPECT_LE(std::llabs(static_cast<int64_t>(moved.VblankUs() - at(lock, second, 0))), 1000) << c.what;
            EXPECT_NEAR(static_cast<double>(moved.PeriodUs()), 16666.0, 1.0) << c.what;
        }
    }
    // A notice no later than the last one answers an earlier question and changes nothing.
    VblankLock late = lock;
    EXPECT_FALSE(late.Take(VblankNotice{lock.VblankUs() - 16666, lock.VblankMsc() - 1, lock.VblankUs() + 100}));
    EXPECT_FALSE(late.Take(VblankNotice{lock.VblankUs(), lock.VblankMsc(), lock.VblankUs() + 100}));
    EXPECT_EQ(late.VblankUs(), lock.VblankUs());
    EXPECT_EQ(late.NextMsc(), lock.NextMsc());
}

TEST(VblankLock, DatesNoticesByTheirArrivalWhereTheClocksDisagree) {
    struct Case {
        const char* what;
        int64_t offsetUs;  // our clock minus the server's
        uint64_t latencyUs;
        bool ours;
    };
    const Case cases[] = {
        {"the same clock", 0, 80, true},
        {"the same clock, read late by a busy program", 0, 600000, true},
        {"a clock a little behind ours", 1500, 80, true},
        {"a server's clock ahead of ours", -5000, 80, false},
        {"another machine's, hours behind", 7200000000, 300, false},
        {"another machine's, hours ahead", -7200000000, 300, false},
    };
    for (const Case& c : cases) {
        Display display{16666.0, 9000000000, 540000, c.offsetUs, c.latencyUs};
        VblankLock lock;
        lock.Restart(16666);
        const VblankNotice first = display.Notice(display.firstMsc + 1);
        ASSERT_TRUE(lock.Take(first)) << c.what;
        EXPECT_EQ(lock.OnOurClock(), c.ours) << c.what;
        EXPECT_EQ(lock.VblankUs(), c.ours ? first.ustUs : first.arrivalUs) << c.what;
        uint64_t answers = 0;
        const uint64_t worst = Follow(lock, display, 30.0, answers);
        // Dated on arrival the blank lies a steady latency late, which the period does not feel.
        EXPECT_NEAR(static_cast<double>(lock.PeriodUs()), 16666.0, 1.0) << c.what;
        const uint64_t off = c.ours ? static_cast<uint64_t>(std::llabs(c.offsetUs)) : c.latencyUs;
        EXPECT_LE(worst, 1600u + off) << c.what;
    }
}

TEST(VblankLock, AServerThatDoesNotAnswerIsOverdue) {
    VblankLock lock;
    lock.Restart(16666);
    EXPECT_FALSE(lock.Overdue(1000000000)) << "nothing asked yet";
    lock.Asked(1000000);
    EXPECT_FALSE(lock.Overdue(1000000 + 16666 + VblankLock::kAnswerUs));
    EXPECT_TRUE(lock.Overdue(1000000 + 16666 + VblankLock::kAnswerUs + 1));
    ASSERT_TRUE(lock.Take(VblankNotice{1016000, 100, 1016100}));
    EXPECT_FALSE(lock.Overdue(9000000000)) << "answered";
    // Later questions are further ahead, and so is their answer's limit.
    lock.Asked(1016200);
    const uint64_t limit = 1016200 + VblankLock::kFirstStep * 16666 + VblankLock::kAnswerUs;
    EXPECT_FALSE(lock.Overdue(limit));
    EXPECT_TRUE(lock.Overdue(limit + 1));
}

}  // namespace
