// SIGTERM, SIGINT and SIGHUP end the program as a task manager ends one politely: the window
// manager hears of it as input (InputKind::EndProgram). The signals are blocked in every thread
// and taken by a thread of their own, which sets a flag and wakes whatever wait the program is in:
// nothing runs inside a signal handler. Once the clean ending is done the process ends by the
// signal it was sent, as Unix programs do, so that its parent sees death by that signal. If the
// clean ending has not come within a short deadline (the main thread is stuck in the kernel: a
// write to a stopped X server, say), the signal thread ends the process by that signal itself.
#pragma once

namespace platform::sdl {

// Blocks the signals in the calling thread and in every thread started from it from now on, and
// starts the thread that takes them. A signal that the program was started with ignored (nohup,
// a background job) stays ignored. Called once at start-up, before SDL starts threads of its own.
void WatchEndSignals();
// From now on a signal also wakes SDL's event wait. Called once SDL's video has started.
void WakeSdlOnEndSignal();
// True when a signal has arrived since the last call.
bool TakeEndRequest();
// Returns when a signal arrives, when one of the files `inputs` has something to read (or has
// failed), or after `timeoutMs` (negative: no time limit), whichever is first: bit i of the
// result is set when `inputs[i]` is ready. A negative file is none. For waits that are not SDL's.
unsigned WaitForEndSignalOrInputs(const int* inputs, int count, int timeoutMs);
inline void WaitForEndSignal(int timeoutMs) { WaitForEndSignalOrInputs(nullptr, 0, timeoutMs); }

}  // namespace platform::sdl
