/*
 * Keeps running totals of copies, idle points and presents, and prints them to standard error on
 * request. The Count functions and NotePacing add to one shared Totals, which
 * PrintCopyStatsIfAsked reads, so the report covers only what was counted before it is called.
 * Counting goes on whether or not a report was asked for; only the clock readings and the printing
 * depend on the environment variable.
 */
#include "platform/display/copy_stats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <time.h>

namespace platform::display {
namespace {

// Indexed by CopyKind's value, so the order must be the enum's. The length also sizes the arrays
// in Totals: a kind added without a name here would make CountCopy write past their end.
constexpr const char* kNames[] = {"uploads, client to X server through the connection",
                                  "uploads, client to X server from shared memory",
                                  "uploads of rows that the X server repeats, from shared memory",
                                  "copies within the X server",
                                  "fills by the X server", "readbacks, X server to client",
                                  "SDL blits, client to SDL's window surface",
                                  "copies, client to a Wayland shared-memory buffer",
                                  "a Wayland buffer brought up to date, copied from the last shown or filled",
                                  "fills of a Wayland shared-memory buffer"};
constexpr int kKinds = sizeof kNames / sizeof kNames[0];

struct Totals {
    long long requests[kKinds] = {};
    long long bytes[kKinds] = {};
    long long batches = 0;
    long long presents = 0;
    long long firstPresentUs = 0;
    long long lastPresentUs = 0;
    Pacing pacing = Pacing::Default;
    uint64_t intervalUs = 0;
};

long long MonotonicUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

bool Asked() {
    const char* asked = std::getenv("KOPARU_COPY_STATS");
    return asked != nullptr && std::strcmp(asked, "1") == 0;
}

Totals& Stats() {
    static Totals totals;
    return totals;
}

}  // namespace

// Four bytes a pixel: 640 by 480 adds 1,228,800 bytes.
void CountCopy(CopyKind kind, int64_t width, int64_t height) {
    const int k = static_cast<int>(kind);
    ++Stats().requests[k];
    Stats().bytes[k] += width * height * 4;
}

void CountBatch() { ++Stats().batches; }

void CountPresent() {
    Totals& totals = Stats();
    // Only asked for by benchmarks: the clock is read only then.
    static const bool asked = Asked();
    if (asked) {
        totals.lastPresentUs = MonotonicUs();
        // Tests the count before it is raised below, so only the first present sets the start. A
        // single present therefore spans 0 us, and 61 presents span 60 intervals.
        if (totals.presents == 0) totals.firstPresentUs = totals.lastPresentUs;
    }
    ++totals.presents;
}

void NotePacing(Pacing pacing, uint64_t intervalUs) {
    Stats().pacing = pacing;
    Stats().intervalUs = intervalUs;
}

void PrintCopyStatsIfAsked() {
    if (!Asked()) return;
    // Lines that start with "copies": the frames, then each kind's requests and bytes.
    const Totals& totals = Stats();
    std::fprintf(stderr, "copies: %lld frames (idle points of the message loop)\n", totals.batches);
    // The rate of presents is the one the display shows: from the first to the last.
    std::fprintf(stderr, "copies: %lld presents in %lld us from the first to the last\n", totals.presents,
                 totals.lastPresentUs - totals.firstPresentUs);
    // An interval of 0 means that no pacing was noted; skipping it also avoids the division by
    // zero. 16666 us prints as 60.00 Hz.
    if (totals.intervalUs > 0) {
        // In the order of Pacing's enumerators, whose value is the index.
        constexpr const char* kPacings[] = {"the default rate", "RandR's mode rate", "X Present's vertical blanks"};
        std::fprintf(stderr, "copies: presents paced by %s, %.2f Hz\n", kPacings[static_cast<int>(totals.pacing)],
                     1e6 / static_cast<double>(totals.intervalUs));
    }
    // Bytes per frame divide by the idle points, not the presents, and round down; with no idle
    // point the figure is 0.
    for (int k = 0; k < kKinds; ++k) {
        std::fprintf(stderr, "copies: %s: %lld requests, %lld bytes, %lld bytes per frame\n", kNames[k],
                     totals.requests[k], totals.bytes[k], totals.batches > 0 ? totals.bytes[k] / totals.batches : 0);
    }
}

}  // namespace platform::display
