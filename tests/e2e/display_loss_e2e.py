#!/usr/bin/env python3
"""End-to-end runs of one native saver whose X display goes away under it.

    display_loss_e2e.py SCENARIO PROGRAM-NAME PROGRAM-PATH

Scenarios:
  lost-in-save       20 save runs, each on an X server of its own, which is killed (SIGKILL or
                     SIGTERM) or which drops the program's connection, while the animation runs on
                     the screen or in a window of another client (as xscreensaver's)
  lost-in-configure  20 runs of the dialog, whose server is killed or drops its connection
  no-descriptors     runs with ever more file descriptors allowed, until one shows a window: those
                     that cannot reach the display say it is for want of descriptors

In the first two, each run must end within a second of the loss, with exit code 0 in save mode
and 1 in configuration mode, saying one line on standard error that names the display; leave no
shared memory segment or /dev/shm file of its own behind; and leave control.ini as it was
(missing, or holding what the test wrote there).
"""

import os
import resource
import signal
import subprocess
import sys
import time

from Xlib import X, display as xdisplay, error as xerror

import run_e2e
from run_e2e import Failure, wait_until

RUNS = 20
LOSS_BOUND = 1.0  # seconds from the loss to the program's exit
SEGMENT_TIMEOUT = 5.0  # the server frees a dead client's segments as it cleans up after it

SAVE_LOSSES = ("server-killed", "server-terminated", "connection-dropped", "host-window-server-killed")
CONFIGURE_LOSSES = ("server-killed", "server-terminated", "connection-dropped")


def shared_segments_of(pid):
    """The ids of the System V shared memory segments that process `pid` created and are not freed."""
    with open("/proc/sysvipc/shm") as f:
        rows = [line.split() for line in f.readlines()[1:]]
    # key shmid perms size cpid lpid nattch ...
    return {int(row[1]) for row in rows if int(row[4]) == pid}


def dev_shm_files_of(pid):
    """The files under /dev/shm that process `pid` has mapped."""
    try:
        with open(f"/proc/{pid}/maps") as f:
            return {line.split(None, 5)[5].strip() for line in f
                    if len(line.split(None, 5)) == 6 and line.split(None, 5)[5].startswith("/dev/shm/")}
    except OSError:
        return set()


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except OSError:
        return None


def mapped_window_of_class(x, name):
    for window in x.screen().root.query_tree().children:
        try:
            wm_class = window.get_wm_class()
            if wm_class and wm_class[1] == name and window.get_attributes().map_state == X.IsViewable:
                return window
        except xerror.XError:
            continue  # gone while we looked
    return None


def mapped_child_of(host):
    for window in host.query_tree().children:
        try:
            if window.get_attributes().map_state == X.IsViewable:
                return window
        except xerror.XError:
            continue
    return None


def screen_changes(process, x, window, count, what):
    """Waits until the pixels of `window` changed `count` times: frames went by."""
    geometry = window.get_geometry()

    def grab():
        return window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF).data
    previous = grab()
    for _ in range(count):
        def changed():
            if process.poll() is not None:
                raise Failure(f"the program exited with {process.returncode} during {what}")
            current = grab()
            return (current if current != previous else None), "the picture has not changed"
        previous = wait_until(f"a new frame during {what}", changed)


def dialog_drawn(process, window):
    """The dialog's face, its text and the edit fields' white: at least three colours."""
    if process.poll() is not None:
        raise Failure(f"the program exited with {process.returncode} before its dialog was drawn")
    geometry = window.get_geometry()
    data = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF).data
    colours = {data[i:i + 3] for i in range(0, len(data), 4)}
    return (True if len(colours) >= 3 else None), f"{len(colours)} colours drawn"


def waiting(process):
    """True when the program's main thread sleeps."""
    if process.poll() is not None:
        raise Failure(f"the program exited with {process.returncode} before the display was lost")
    with open(f"/proc/{process.pid}/stat") as f:
        state = f.read().rsplit(")", 1)[1].split()[0]
    return (True if state == "S" else None), f"its state is {state}"


def profile_state(path):
    try:
        with open(path, "rb") as f:
            return f.read(), os.stat(path).st_mtime_ns
    except FileNotFoundError:
        return None


def set_profile(session, kept):
    """Gives the run a control.ini with the saver's section when `kept`, else none; returns its state."""
    if kept:
        os.makedirs(os.path.dirname(session.profile), exist_ok=True)
        with open(session.profile, "wb") as f:
            f.write(run_e2e.cp932(f"[ScreenSaver.{session.name}]\r\nコパルーの速度=20\r\n"))
    elif os.path.exists(session.profile):
        os.remove(session.profile)
    return profile_state(session.profile)


def expect_profile_unchanged(path, before, what):
    """Fails unless control.ini's bytes and time are still `before` (what profile_state gave)."""
    after = profile_state(path)
    if after != before:
        raise Failure(f"control.ini changed in {what}: {before!r} became {after!r}")


def close(x):
    """Closes the test's own connection, which may have died with the server."""
    if x is None:
        return
    try:
        x.close()
    except (OSError, xerror.ConnectionClosedError):
        pass


def one_loss(session, mode, loss, run, keep_profile):
    """Starts the program on a server of its own, takes the display away, checks how it ended."""
    xvfb, name = run_e2e.start_xvfb()
    process = None
    x = None
    try:
        x = xdisplay.Display(name)
        host = None
        if loss.startswith("host-window"):
            screen = x.screen()
            host = screen.root.create_window(100, 80, 400, 300, 0, screen.root_depth, X.InputOutput,
                                             X.CopyFromParent, background_pixel=screen.white_pixel,
                                             override_redirect=True)
            host.map()
            x.sync()
        profile = session.profile
        before = set_profile(session, keep_profile)
        if host is not None:
            session.env["XSCREENSAVER_WINDOW"] = hex(host.id)
        else:
            session.env.pop("XSCREENSAVER_WINDOW", None)
        process = session.start(mode, display=name)
        what = f"run {run + 1} ({loss}, {mode})"

        def shown():
            if process.poll() is not None:
                raise Failure(f"the program exited with {process.returncode} before it showed, in {what}")
            window = mapped_child_of(host) if host is not None else mapped_window_of_class(x, session.name)
            return window, "no window of the program is mapped"
        window = wait_until(f"the program's window in {what}", shown)
        # The loss comes after a varying number of frames: at the start, or in the animation's stride.
        frames = run % 3 if mode == "/s" else 0
        if frames:
            screen_changes(process, x, window, frames, what)
        if mode == "/c":
            wait_until(f"the dialog to be drawn in {what}", lambda: dialog_drawn(process, window))
        # It waits for its next frame or its next input: it is not still busy starting, which on a
        # slow or loaded machine could take longer than the bound by itself.
        wait_until(f"the program to wait in {what}", lambda: waiting(process))
        segments = shared_segments_of(process.pid)
        dev_shm = dev_shm_files_of(process.pid)

        if loss == "connection-dropped":
            started = time.monotonic()
            window.kill_client()
            x.sync()
        else:
            # The test's connection stays open: with it would go the host window, which would end
            # the run before the server did.
            started = time.monotonic()
            xvfb.send_signal(signal.SIGTERM if loss == "server-terminated" else signal.SIGKILL)
        while process.poll() is None and time.monotonic() - started < LOSS_BOUND:
            time.sleep(0.01)
        if process.poll() is None:
            used = cpu_seconds(process.pid)
            process.kill()
            process.wait()
            raise Failure(f"{session.name} still ran {LOSS_BOUND:.0f} s after the display was lost in {what}, "
                          f"having used {used} CPU seconds")
        code = 0 if mode == "/s" else 1
        if process.returncode != code:
            raise Failure(f"{session.name} exited with {process.returncode} after the display was lost in {what}, "
                          f"expected {code}")
        output = next(o for p, o in session.processes if p is process)
        output.seek(0)
        said = output.read().decode("utf-8", "replace")
        if said.count("\n") != 1 or not said.endswith("\n") or not said.startswith(session.name + ": ") \
                or name not in said:
            raise Failure(f"{session.name} said {said!r} after the display was lost in {what}, "
                          f"not one line naming {name}")
        close(x)
        x = None
        xvfb.kill()
        xvfb.wait()
        wait_until(f"the shared memory of {what} to be freed",
                   lambda: (True if not shared_segments_of(process.pid) else None,
                            f"segments {sorted(shared_segments_of(process.pid))} of {sorted(segments)} left"),
                   timeout=SEGMENT_TIMEOUT)
        left = sorted(path for path in dev_shm if os.path.exists(path))
        if left:
            raise Failure(f"{session.name} left {left} in /dev/shm in {what}")
        expect_profile_unchanged(profile, before, what)
        return segments
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        close(x)
        if xvfb.poll() is None:
            xvfb.kill()
        xvfb.wait()


def losses(session, mode, kinds):
    """The runs; how many of them held shared memory when the display went."""
    shared = 0
    for run in range(RUNS):
        if one_loss(session, mode, kinds[run % len(kinds)], run, keep_profile=run % 2 == 1):
            shared += 1
    return shared


def scenario_lost_in_save(session, _):
    # A full screen's surfaces live in shared memory: what they leave behind is checked at all.
    if not losses(session, "/s", SAVE_LOSSES):
        raise Failure("no run held a shared memory segment when its display went")


def scenario_lost_in_configure(session, _):
    losses(session, "/c", CONFIGURE_LOSSES)


def limit_descriptors(count):
    def limit():
        run_e2e.default_end_signals()
        resource.setrlimit(resource.RLIMIT_NOFILE, (count, count))
    return limit


def scenario_no_descriptors(session, _):
    """With too few file descriptors to reach the display, the line says so, not only its name."""
    xvfb, name = run_e2e.start_xvfb()
    x = None
    try:
        x = xdisplay.Display(name)
        for mode, code in (("/s", 0), ("/c", 1)):
            told = 0
            for count in range(4, 32):
                process = subprocess.Popen([session.program, mode], env=dict(session.env, DISPLAY=name),
                                           cwd=session.home, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE, preexec_fn=limit_descriptors(count))
                try:
                    def ended_or_shown():
                        if process.poll() is not None:
                            return "ended", ""
                        return ("shown" if mapped_window_of_class(x, session.name) else None), "still starting"
                    outcome = wait_until(f"{session.name} {mode} with {count} descriptors to end or show",
                                         ended_or_shown)
                    if outcome == "shown":
                        break
                    said = process.stderr.read().decode("utf-8", "replace")
                    what = f"{session.name} {mode} with {count} descriptors"
                    if process.returncode != code:
                        raise Failure(f"{what} exited with {process.returncode}, expected {code}: {said[:300]!r}")
                    if process.stdout.read():
                        raise Failure(f"{what} printed on standard output")
                    if said.count("\n") != 1 or not said.startswith(session.name + ": ") or name not in said:
                        raise Failure(f"{what} said {said!r}, not one line naming {name}")
                    if "cannot open X display" in said:
                        if not said.endswith(": too many open files\n"):
                            raise Failure(f"{what} said {said!r}, without the reason")
                        told += 1
                finally:
                    if process.poll() is None:
                        process.terminate()
                    process.communicate()
            else:
                raise Failure(f"{session.name} {mode} never showed a window, whatever its descriptors")
            if not told:
                raise Failure(f"{session.name} {mode} never ran out of descriptors on the way to the display")
        if run_e2e.read_profile(session) is not None:
            raise Failure(f"a run out of descriptors wrote control.ini: {run_e2e.read_profile(session)!r}")
    finally:
        close(x)
        xvfb.kill()
        xvfb.wait()


SCENARIOS = {
    "lost-in-save": scenario_lost_in_save,
    "lost-in-configure": scenario_lost_in_configure,
    "no-descriptors": scenario_no_descriptors,
}


def main(argv):
    if len(argv) != 4 or argv[1] not in SCENARIOS or argv[2] not in run_e2e.SAVERS:
        print(__doc__, file=sys.stderr)
        return 2
    if argv[1] == "no-descriptors" and run_e2e.sanitized():
        # The sanitizers' runtime opens descriptors for its own checks (a pipe to test whether
        # memory can be read): starved of them, it reports faults that are not there.
        print("skipped: a sanitized build cannot be starved of descriptors", file=sys.stderr)
        return run_e2e.SKIPPED
    return run_e2e.run(SCENARIOS, argv[1], argv[2], argv[3], ("Xvfb",), display=False)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
