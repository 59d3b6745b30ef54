#include "platform/sdl/end_signals.h"

#include <SDL.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace platform::sdl {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<bool> endRequested{false};
// The SDL event that wakes SDL's wait; 0 until SDL's video has started.
std::atomic<Uint32> wakeEvent{0};
// Written on each signal, for waits that are not SDL's. Never full for long: every wait drains it.
int wakePipe[2] = {-1, -1};

sigset_t watched;

void* TakeSignals(void*) {
    const sigset_t signals = watched;
    for (;;) {
        int taken = 0;
        if (sigwait(&signals, &taken) != 0) continue;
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
