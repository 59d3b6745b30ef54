#!/usr/bin/env python3
"""End-to-end runs of the signals that end a native program, whatever its main thread is doing.

    end_signal_e2e.py SCENARIO PROGRAM-NAME PROGRAM-PATH

Scenarios, for a saver program:
  server-stopped  20 save runs and 20 runs of the dialog whose X server is stopped (SIGSTOP, as a
                  hung or swapped-out server is) before SIGTERM comes; in save mode the program's
                  main thread is first seen held in its write to the server. Each run ends within
                  a second of the signal, by that signal, and leaves control.ini as it was
and, for the program end_signal_probe:
  probe-blocked   the probe's main thread held in the open of a FIFO, in reads of /dev/zero and
                  in a write that no one reads, ten times each: SIGTERM, SIGINT and SIGHUP end it
                  within a second, by that signal; waiting for a signal, it returns the clean way
                  first and then ends by the signal all the same
"""

import os
import platform
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import display as xdisplay

import display_loss_e2e
import run_e2e
from run_e2e import Failure, wait_until

RUNS = 20
PROBE_RUNS = 10
END_BOUND = 1.0  # seconds from the signal to the program's end
END_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)

# System call numbers, as /proc/PID/syscall gives them.
SYSCALLS = {
    "x86_64": {"read": (0,), "write": (1,), "open": (2, 257), "poll": (7, 271)},
    "aarch64": {"read": (63,), "write": (64,), "open": (56,), "poll": (73,)},
}


def main_thread_call(pid):
    """The name of the system call the main thread sleeps in, and its arguments; None when it runs."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            fields = f.read().split()
    except OSError:
        return None, []
    if not fields or fields[0] == "running":
        return None, []
    number = int(fields[0])
    for name, numbers in SYSCALLS.get(platform.machine(), {}).items():
        if number in numbers:
            return name, [int(field, 16) for field in fields[1:7]]
    return str(number), []


def held_in_x_write(process):
    """True once the main thread polls one descriptor without a time limit, as Xlib does when the
    server takes no more of what it writes (its own waits poll a wake-up pipe beside the display's
    connection, or have a time limit)."""
    if process.poll() is not None:
        raise Failure(f"the program exited with {process.returncode} before it was held")
    name, arguments = main_thread_call(process.pid)
    held = name == "poll" and arguments[1] == 1 and arguments[2] & 0xFFFFFFFF == 0xFFFFFFFF
    return (True if held else None), f"its main thread is in {name} {arguments[:3]}"


def expect_ended_by(process, number, started, what):
    while process.poll() is None and time.monotonic() - started < END_BOUND:
        time.sleep(0.01)
    if process.poll() is None:
        process.kill()
        process.wait()
        raise Failure(f"still running {END_BOUND:.0f} s after {signal.Signals(number).name} in {what}")
    if process.returncode != -number:
        raise Failure(f"exited with {process.returncode} after {signal.Signals(number).name} in {what}, "
                      f"expected death by that signal")
    return time.monotonic() - started


def one_stopped_run(session, mode, run):
    xvfb, name = run_e2e.start_xvfb()
    process = None
    x = None
    stopped = False
    try:
        x = xdisplay.Display(name)
        profile = session.profile
        before = display_loss_e2e.set_profile(session, run % 2 == 1)
        process = session.start(mode, display=name)
        what = f"run {run + 1} ({mode})"

        def shown():
            if process.poll() is not None:
                raise Failure(f"the program exited with {process.returncode} before it showed, in {what}")
            window = display_loss_e2e.mapped_window_of_class(x, session.name)
            return window, "no window of the program is mapped"
        window = wait_until(f"the program's window in {what}", shown)
        if mode == "/c":
            wait_until(f"the dialog to be drawn in {what}", lambda: display_loss_e2e.dialog_drawn(process, window))
        wait_until(f"the program to wait in {what}", lambda: display_loss_e2e.waiting(process))
        xvfb.send_signal(signal.SIGSTOP)
        stopped = True
        if mode == "/s":
            wait_until(f"the main thread to be held writing to the stopped server in {what}",
                       lambda: held_in_x_write(process))
        started = time.monotonic()
        process.send_signal(signal.SIGTERM)
        took = expect_ended_by(process, signal.SIGTERM, started, what)
        display_loss_e2e.expect_profile_unchanged(profile, before, what)
        return took
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        if stopped:
            xvfb.send_signal(signal.SIGCONT)
        display_loss_e2e.close(x)
        if xvfb.poll() is None:
            xvfb.kill()
        xvfb.wait()


def scenario_server_stopped(session, _):
    for mode in ("/s", "/c"):
        took = [one_stopped_run(session, mode, run) for run in range(RUNS)]
        print(f"{session.name} {mode}: ended {min(took):.3f}-{max(took):.3f} s after SIGTERM", file=sys.stderr)


def probe_held(process, how):
    if process.poll() is not None:
        raise Failure(f"the probe exited with {process.returncode} before it was held in {how}")
    name, _ = main_thread_call(process.pid)
    if how == "read-endless":
        # Never asleep: it reads as fast as it can. Held once it has read a good deal.
        with open(f"/proc/{process.pid}/io") as f:
            read = int(next(line for line in f if line.startswith("rchar:")).split()[1])
        return (True if read > 1 << 24 else None), f"{read} bytes read"
    wanted = {"open-fifo": "open", "write-unread": "write"}[how]
    return (True if name == wanted else None), f"its main thread is in {name}"


def scenario_probe_blocked(session, _):
    folder = tempfile.mkdtemp(prefix="koparu-end-")
    fifo = os.path.join(folder, "fifo")
    os.mkfifo(fifo)
    cases = (("open-fifo", [fifo]), ("read-endless", ["/dev/zero"]), ("write-unread", []), ("wait", []))
    try:
        for how, arguments in cases:
            took = []
            for run in range(PROBE_RUNS):
                number = END_SIGNALS[run % len(END_SIGNALS)]
                process = subprocess.Popen([session.program, how, *arguments], stdin=subprocess.DEVNULL,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                           preexec_fn=run_e2e.default_end_signals)
                try:
                    if process.stdout.readline() != b"blocking\n":
                        raise Failure(f"the probe did not start {how}")
                    if how != "wait":
                        wait_until(f"the probe to be held in {how}", lambda: probe_held(process, how))
                    else:
                        wait_until("the probe to wait", lambda: display_loss_e2e.waiting(process))
                    started = time.monotonic()
                    process.send_signal(number)
                    took.append(expect_ended_by(process, number, started, f"{how}, run {run + 1}"))
                    said = process.stdout.read()
                    expected = b"returned\n" if how == "wait" else b""
                    if said != expected:
                        raise Failure(f"the probe printed {said!r} in {how}, expected {expected!r}")
                finally:
                    if process.poll() is None:
                        process.kill()
                    process.communicate()
            print(f"{how}: ended {min(took):.3f}-{max(took):.3f} s after the signal", file=sys.stderr)
    finally:
        os.remove(fifo)
        os.rmdir(folder)


SCENARIOS = {
    "server-stopped": scenario_server_stopped,
    "probe-blocked": scenario_probe_blocked,
}


def main(argv):
    if len(argv) != 4 or argv[1] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    tools = ("Xvfb",) if argv[1] == "server-stopped" else ()
    return run_e2e.run(SCENARIOS, argv[1], argv[2], argv[3], tools, display=False)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
