// What waking up costs on this machine: the CPU a process spends when all it does is wait 10 ms
// at a time, as a saver does between the ticks of its timer. A saver that ticks 100 times a second
// cannot cost less than a hundred of these a second, whatever it draws.
//   wake_floor [wake-ups]     300 unless given
// Prints "wake-ups: N in U us of CPU, P us each".
#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kDefaultWakeUps = 300;
constexpr int kTimerMs = 10;

double CpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    const int wakeUps = argc > 1 ? std::atoi(argv[1]) : kDefaultWakeUps;
    if (wakeUps <= 0) {
        std::fprintf(stderr, "usage: wake_floor [wake-ups]\n");
        return 2;
    }
    const double start = CpuMicroseconds();
    for (int i = 0; i < wakeUps; ++i) poll(nullptr, 0, kTimerMs);
    const double spent = CpuMicroseconds() - start;
    std::printf("wake-ups: %d in %.0f us of CPU, %.1f us each\n", wakeUps, spent, spent / wakeUps);
    return 0;
}
