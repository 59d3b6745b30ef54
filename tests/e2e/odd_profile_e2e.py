#!/usr/bin/env python3
"""End-to-end runs of one native saver whose control.ini is no ordinary file, or a large one under
a limit of memory, on a private X server.

    odd_profile_e2e.py SCENARIO PROGRAM-NAME PROGRAM-PATH

Scenarios:
  not-a-file      control.ini a FIFO, a link to /dev/zero, a link to /dev/null, a socket and a
                  folder, in turn: save mode shows its animation at once and a key ends it with 0;
                  the dialog shows at once, its OK is refused with the message box over it, Esc
                  then ends it with 1; control.ini is still what it was
  memory-limit    control.ini of 300 MB (the program's section first, the rest a hole) under an
                  address-space limit of 500 MB: the dialog shows, and OK writes its values with
                  the rest of the file as it was; under a limit of 200 MB, save mode runs on the
                  defaults, and the dialog's OK is refused with the message box, the file as it was
  memory-sweep    each mode under address-space limits from 24 MB to 64 MB, 2 MB apart: whatever
                  a run can or cannot do with so little, no allocation failure aborts it (no
                  SIGABRT, no uncaught exception); each run that shows a window ends on SIGTERM
"""

import os
import resource
import signal
import socket
import stat
import sys

import run_e2e
from run_e2e import DIALOG_TITLE, REFUSED_TITLE, Failure, cp932, wait_until

KINDS = ("fifo", "endless-device", "empty-device", "socket", "folder")
LARGE = 300 << 20


def make(path, kind):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if kind == "fifo":
        os.mkfifo(path)
    elif kind == "endless-device":
        os.symlink("/dev/zero", path)
    elif kind == "empty-device":
        os.symlink("/dev/null", path)
    elif kind == "socket":
        bound = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        bound.bind(path)
        bound.close()
    else:
        os.mkdir(path)


def remove(path):
    if os.path.isdir(path) and not os.path.islink(path):
        os.rmdir(path)
    elif os.path.lexists(path):
        os.remove(path)


def kind_of(path):
    mode = os.lstat(path).st_mode
    return stat.S_IFMT(mode), os.readlink(path) if stat.S_ISLNK(mode) else None


def refused_ok(session, saver, process, what):
    run_e2e.type_fields(session, [typed for _, typed, _ in saver["fields"]])
    session.xdotool("key", "Return")
    box = session.wait_for_window(process, REFUSED_TITLE)
    session.save_screenshot(session.screen(str(box)), f"refused-{what}-{session.name}.png")
    session.xdotool("key", "Return")
    wait_until("the message box to close",
               lambda: (True if session.window_titled(REFUSED_TITLE) is None else None, "it is still shown"))
    session.expect_running(process, f"the dialog after the refused OK with {what}")
    session.xdotool("key", "Escape")
    session.expect_exit(process, 1, f"Esc after the refused OK with {what}")


def scenario_not_a_file(session, saver):
    path = session.profile
    for kind in KINDS:
        make(path, kind)
        before = kind_of(path)
        process, _ = run_e2e.start_saver(session, saver)
        session.xdotool("key", saver["key"])
        session.expect_exit(process, 0, f"the key with control.ini {kind}")
        process, _, _ = run_e2e.open_dialog(session)
        refused_ok(session, saver, process, kind)
        if kind_of(path) != before:
            raise Failure(f"control.ini, {kind}, became {kind_of(path)}")
        remove(path)


def limited(megabytes):
    def limit():
        run_e2e.default_end_signals()
        resource.setrlimit(resource.RLIMIT_AS, (megabytes << 20, megabytes << 20))
    return limit


def scenario_memory_limit(session, saver):
    path = session.profile
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # Every key is there, each with a value that OK changes: each of its writes replaces a line.
    own = cp932(f"[ScreenSaver.{session.name}]\r\n" + "".join(f"{key}=0\r\n" for key, _, _ in saver["fields"]) +
                "PWProtected=1\r\n")
    with open(path, "wb") as f:
        f.write(own)
    os.truncate(path, LARGE)
    hole = LARGE - len(own)

    # Room for the mapping: OK writes every key, and the hole stays as it was.
    session.start_options = {"preexec_fn": limited(500)}
    process, _, _ = run_e2e.open_dialog(session)
    run_e2e.type_fields(session, [typed for _, typed, _ in saver["fields"]])
    session.xdotool("key", "Return")
    session.expect_exit(process, 1, "Enter in the dialog under 500 MB")
    expected = cp932(f"[ScreenSaver.{session.name}]\r\n" +
                     "".join(f"{key}={stored}\r\n" for key, _, stored in saver["fields"]) + "PWProtected=0\r\n")
    with open(path, "rb") as f:
        head = f.read(len(expected) + 1)
    size = os.path.getsize(path)
    if head != expected + b"\0" or size != len(expected) + hole:
        raise Failure(f"OK under 500 MB left {head!r} and {size} bytes, expected {expected!r} and its hole of {hole}")

    # No room: the defaults, and a write refused.
    before = os.stat(path)
    session.start_options = {"preexec_fn": limited(200)}
    process, _ = run_e2e.start_saver(session, saver)
    session.xdotool("key", saver["key"])
    session.expect_exit(process, 0, "the key under 200 MB")
    process, _, _ = run_e2e.open_dialog(session)
    refused_ok(session, saver, process, "memory")
    after = os.stat(path)
    if (after.st_ino, after.st_size, after.st_mtime_ns) != (before.st_ino, before.st_size, before.st_mtime_ns):
        raise Failure("the refused OK under 200 MB changed control.ini")


def scenario_memory_sweep(session, _):
    for megabytes in range(24, 66, 2):
        for mode in ("/s", "/c"):
            what = f"{mode} under {megabytes} MB"
            session.start_options = {"preexec_fn": limited(megabytes)}
            process = session.start(mode)

            def ended_or_shown():
                if process.poll() is not None:
                    return "ended", ""
                return ("shown" if session.windows() else None), "no window shown yet"
            if wait_until(f"the run {what} to end or show", ended_or_shown) == "shown":
                process.send_signal(signal.SIGTERM)
                wait_until(f"the run {what} to end on SIGTERM", lambda: (process.poll(), "it is still running"))
            output = next(o for p, o in session.processes if p is process)
            output.seek(0)
            said = output.read()
            if process.returncode == -signal.SIGABRT or b"terminate called" in said:
                raise Failure(f"the run {what} aborted ({process.returncode}): {said[-300:]!r}")


SCENARIOS = {
    "not-a-file": scenario_not_a_file,
    "memory-limit": scenario_memory_limit,
    "memory-sweep": scenario_memory_sweep,
}


def main(argv):
    if len(argv) != 4 or argv[1] not in SCENARIOS or argv[2] not in run_e2e.SAVERS:
        print(__doc__, file=sys.stderr)
        return 2
    if argv[1] in ("memory-limit", "memory-sweep") and run_e2e.sanitized():
        # The sanitizers reserve terabytes of address space for their shadow memory at start.
        print("skipped: a sanitized build cannot run under an address-space limit", file=sys.stderr)
        return run_e2e.SKIPPED
    return run_e2e.run(SCENARIOS, argv[1], argv[2], argv[3], ("Xvfb", "xdotool", "xwininfo", "import", "convert"))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
