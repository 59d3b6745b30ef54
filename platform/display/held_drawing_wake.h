// Whether the back end, holding window drawing until the next refresh, wakes for that refresh on
// its own. A wake-up it makes anyway (the program's next timer) that still falls in that refresh
// serves as well: the held drawing goes out then, with whatever the timer drew added, and still
// once in that refresh. A timer ticking faster than the display refreshes then costs one wake-up a
// tick, not one more a refresh.
#pragma once

#include <cstdint>

namespace platform::display {

// A timer's wake-up may come a millisecond late (waits are whole milliseconds), and its drawing
// takes a while more before the idle point sends: one that falls this close to the end of the
// refresh might miss it.
constexpr uint64_t kTimerWakeSlackUs = 2000;

// `deadlineUs`: when the wait ends anyway, UINT64_MAX for never; `dueUs`: the start of the refresh
// in which the held drawing may go; `intervalUs`: the length of a refresh.
constexpr bool WakesForRefresh(uint64_t deadlineUs, uint64_t dueUs, uint64_t intervalUs) {
    return deadlineUs == UINT64_MAX || deadlineUs + kTimerWakeSlackUs >= dueUs + intervalUs;
}

}  // namespace platform::display
