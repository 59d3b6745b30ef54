// Whether a wait of the back end reads the display's events only when it ends. A wait no longer
// than a timer's shortest period, for the program's next tick, leaves what comes meanwhile (the
// server's report that it has read shared pixels, a buffer given back, a frame done) until it
// ends, so that none of it costs a wake of its own; input then waits no longer than that period.
#pragma once

namespace platform::display {

constexpr int kBatchedWaitMs = 10;  // USER_TIMER_MINIMUM

constexpr bool BatchesEvents(int timeoutMs) { return timeoutMs > 0 && timeoutMs <= kBatchedWaitMs; }

}  // namespace platform::display
