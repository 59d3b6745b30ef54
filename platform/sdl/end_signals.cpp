#include "platform/sdl/end_signals.h"

#include <SDL.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#if defined(__SANITIZE_ADDRESS__)
#define KOPARU_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOPARU_LEAK_CHECK 1
#endif
#endif
#if KOPARU_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace platform::sdl {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
// How long the clean ending may take before the signal thread ends the process: well within the
// second that a session's logout or an idle watcher allows, and far longer than a clean ending
// takes when nothing holds the main thread.
constexpr long kDeadlineNs = 400'000'000;

std::atomic<bool> endRequested{false};
// The first signal taken; the process ends by it. 0 until one arrives.
std::atomic<int> endingSignal{0};
// Set once the process's own exit has begun: the deadline no longer applies.
std::atomic<bool> exiting{false};
// The SDL event that wakes SDL's wait; 0 until SDL's video has started.
std::atomic<Uint32> wakeEvent{0};
// Written on each signal, for waits that are not SDL's. Never full for long: every wait drains it.
int wakePipe[2] = {-1, -1};

sigset_t watched;

// Ends the process by `signal`: its default action is put back and it is raised in this thread,
// where it is no longer blocked.
[[noreturn]] void EndBySignal(int signal) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);  // not reached: the default action of every watched signal ends the process
}

// At exit, once the clean ending is done: a run that a signal ended ends by it.
void EndByTakenSignal() {
    const int signal = endingSignal.load();
    if (signal == 0) return;
    exiting.store(true);
    std::fflush(nullptr);
#if KOPARU_LEAK_CHECK
    // The leak check would otherwise run only at an ordinary exit.
    __lsan_do_leak_check();
#endif
    EndBySignal(signal);
}

timespec Later(long nanoseconds) {
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    at.tv_nsec += nanoseconds;
    at.tv_sec += at.tv_nsec / 1'000'000'000;
    at.tv_nsec %= 1'000'000'000;
    return at;
}

long NanosecondsUntil(const timespec& at) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (at.tv_sec - now.tv_sec) * 1'000'000'000L + (at.tv_nsec - now.tv_nsec);
}

void* TakeSignals(void*) {
    const sigset_t signals = watched;
    timespec deadline{};
    for (;;) {
        int taken = 0;
        if (endingSignal.load() == 0) {
            if (sigwait(&signals, &taken) != 0) continue;
            deadline = Later(kDeadlineNs);
            endingSignal.store(taken);
        } else {
            // Signals that come meanwhile only wake the waits again.
            const long left = NanosecondsUntil(deadline);
            if (left <= 0) {
                if (!exiting.load()) EndBySignal(endingSignal.load());
                return nullptr;
            }
            const timespec wait{left / 1'000'000'000, left % 1'000'000'000};
            taken = sigtimedwait(&signals, nullptr, &wait);
            if (taken < 0) continue;
        }
        endRequested.store(true);
        const char byte = 0;
        if (write(wakePipe[1], &byte, 1) < 0) {
            // Full: the waiter has not drained it yet and wakes anyway.
        }
        if (const Uint32 type = wakeEvent.load()) {
            SDL_Event event{};
            event.type = type;
            SDL_PushEvent(&event);
        }
    }
}

}  // namespace

void WatchEndSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kEndSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) sigaddset(&signals, signal);
    }
    if (sigisemptyset(&signals) || pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    watched = signals;
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, TakeSignals, nullptr) != 0) {
        // Nothing would take them: they keep their default action.
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        return;
    }
    pthread_detach(thread);
    std::atexit(EndByTakenSignal);
}

void WakeSdlOnEndSignal() {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1)) wakeEvent.store(type);
}

bool TakeEndRequest() { return endRequested.exchange(false); }

unsigned WaitForEndSignalOrInputs(const int* inputs, int count, int timeoutMs) {
    // Without the pipe, signals were never watched: only the inputs, or a plain sleep.
    constexpr int kMostInputs = 4;
    if (count > kMostInputs) count = kMostInputs;
    pollfd files[kMostInputs + 1];
    files[0] = {wakePipe[0], POLLIN, 0};
    for (int i = 0; i < count; ++i) files[i + 1] = {inputs[i], POLLIN, 0};
    if (poll(files, static_cast<nfds_t>(count + 1), timeoutMs) <= 0) return 0;
    if (files[0].revents != 0) {
        char drained[64];
        while (read(wakePipe[0], drained, sizeof drained) > 0) {
        }
    }
    unsigned ready = 0;
    for (int i = 0; i < count; ++i) {
        if (files[i + 1].revents != 0) ready |= 1u << i;
    }
    return ready;
}

}  // namespace platform::sdl
