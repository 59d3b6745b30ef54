#!/usr/bin/python3
"""The whole programs in save mode on a headless sway: each native program on the Wayland back end,
and beside it, at the same time, the same .scr under Wine on the same kind of sway through
XWayland, each on a sway of its own, both over the same fixed time once both show. Prints a table
of CPU seconds: natively the program and the compositor (every process of its session); under Wine
the program, the compositor, XWayland and the Wine server; the native presents a second (the back
end's own count) and the ratio of the totals against its target.

    wayland_programs.py NATIVE-BUILD WINDOWS-BUILD SECONDS SIZE...

The Wine prefix is WINEPREFIX's; KOPARU_BENCH_PROGRAMS names fewer savers (default: all three).
Exit code 2 when something could not be run.
"""

import contextlib
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from wayland_e2e import Compositor, Failure, group_members, wait_until  # noqa: E402

FOLDERS = {"KOPARU3": "field", "KOPARUII": "bouncer", "KOPARU2": "zoom"}
TARGET = 0.3


def cpu_ns(pid):
    """A process's CPU nanoseconds so far, summed over its threads; 0 once it is gone."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
    except OSError:
        pass
    return total


def wineserver_of(prefix):
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            name = open(f"/proc/{entry}/comm").read().strip()
            environ = open(f"/proc/{entry}/environ", "rb").read().split(b"\0")
        except OSError:
            continue
        if name.startswith("wineserver") and ("WINEPREFIX=" + prefix).encode() in environ:
            return int(entry)
    return None


def shows_something(session):
    colours = session.screen().colours()
    return (True if len(colours) > 1 else None), "the screen is still black"


def started(session, process):
    """Waits for `process` to show something on `session`'s output."""
    def shown():
        if process.poll() is not None:
            raise Failure(f"it exited with {process.returncode}: {session.printed(process)[-300:]!r}")
        return shows_something(session)
    wait_until("the saver on screen", shown)


def end(session, process):
    session.key("space")
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def start_native(stack, program, size):
    """The program on a sway of its own, shown: (session, process, the pids counted beside it)."""
    session = stack.enter_context(Compositor(program, "sway", size=size))
    process = session.start_saver(env={"KOPARU_COPY_STATS": "1"})
    started(session, process)
    return session, process, group_members(session.server.pid)


def start_wine(stack, program, scr, size):
    """The .scr under Wine on a sway of its own through its XWayland, shown: as start_native, the pids
    beside it being the compositor's session with XWayland, and the Wine server."""
    prefix = os.environ["WINEPREFIX"]
    session = stack.enter_context(Compositor(program, "sway", xwayland=True, size=size))
    display, authority = session.x_display()
    if session.root:
        # XWayland admits its own user's clients only; Wine runs in this user's prefix.
        admit = "from Xlib import X, display; x = display.Display(); " \
                "x.change_hosts(X.HostInsert, X.FamilyServerInterpreted, list(b'localuser\\0root')); x.sync()"
        result = subprocess.run(session.command(sys.executable, "-c", admit), env=dict(session.env, DISPLAY=display),
                                cwd=session.runtime, capture_output=True)
        if result.returncode != 0:
            raise Failure(f"XWayland did not admit this user: {result.stderr[-200:]!r}")
    env = {key: value for key, value in os.environ.items() if key not in ("WAYLAND_DISPLAY",)}
    env.update(DISPLAY=display, XAUTHORITY=authority, WINEDEBUG="-all")
    output = open(os.path.join(session.folder, "wine.log"), "w+b")
    process = subprocess.Popen(["wine", scr, "/s"], env=env, stdin=subprocess.DEVNULL, stdout=output, stderr=output)
    session.clients.append((process, output))
    started(session, process)
    return session, process, group_members(session.server.pid) + [pid for pid in [wineserver_of(prefix)] if pid]


def run_pair(program, scr, size, seconds, why):
    """The program natively and the .scr under Wine, each on a sway of its own, both shown and then
    measured over the same `seconds`: a machine's speed can drift by as much as three quarters over
    minutes, and a ratio of two runs made one after the other would carry that drift. CPU seconds of each
    side's program and of the rest it counts, (native, Wine), None for a side that did not run (its
    reason added to `why`); natively also the presents a second."""
    with contextlib.ExitStack() as stack:
        sides = {}
        for name, start in (("native", lambda: start_native(stack, program, size)),
                            ("Wine", lambda: start_wine(stack, program, scr, size))):
            try:
                sides[name] = start()
            except Failure as failure:
                why.append(f"{name}: {failure}")
        before = {name: (cpu_ns(process.pid), sum(cpu_ns(pid) for pid in others))
                  for name, (_, process, others) in sides.items()}
        time.sleep(seconds)
        figures = {}
        for name, (session, process, others) in sides.items():
            own, rest = cpu_ns(process.pid), sum(cpu_ns(pid) for pid in others)
            figures[name] = [(own - before[name][0]) / 1e9, (rest - before[name][1]) / 1e9]
        for session, process, _ in sides.values():
            end(session, process)
        if "native" in sides:
            session, process, _ = sides["native"]
            match = re.search(rb"^copies: (\d+) presents in (\d+) us", session.printed(process), re.M)
            fps = (int(match.group(1)) - 1) * 1e6 / int(match.group(2)) if match and int(match.group(2)) > 0 else None
            figures["native"].append(fps)
    # The next .scr starts under a Wine server of its own, which asks its display for the screen's
    # size: one still lingering from this run would give it this run's size.
    subprocess.run(["wineserver", "-w"], stdin=subprocess.DEVNULL, capture_output=True)
    return figures.get("native"), figures.get("Wine")


def main(argv):
    if len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    native, windows, seconds, sizes = argv[1], argv[2], float(argv[3]), argv[4:]
    missing = [t for t in ("sway", "grim", "wtype", "Xwayland", "wine") if shutil.which(t) is None]
    if missing:
        print(f"Wayland figures not measured: {', '.join(missing)} not installed")
        return 0
    wanted = os.environ.get("KOPARU_BENCH_PROGRAMS", "").split() or list(FOLDERS)
    unknown = [program for program in wanted if program not in FOLDERS]
    if unknown:
        print(f"no such saver: {' '.join(unknown)}", file=sys.stderr)
        return 2
    status = 0
    rows = []
    for size_text in sizes:
        size = tuple(int(v) for v in size_text.split("x"))
        for program in wanted:
            folder = FOLDERS[program]
            print(f"running {program} at {size_text} on sway, natively and under Wine at once, {seconds:.0f} s",
                  file=sys.stderr)
            why = []
            native_figures, wine_figures = run_pair(os.path.join(native, "savers", folder, program),
                                                    os.path.join(windows, "savers", folder, program + ".scr"),
                                                    size, seconds, why)
            if why:
                status = 2
            rows.append((size_text, program, native_figures, wine_figures, why))
    print()
    print(f"On a headless sway (pixman): CPU seconds over the same {seconds:.0f} s once both showed. Natively the program")
    print("on the Wayland back end and the compositor; under Wine the .scr, the compositor with XWayland, and")
    print(f"the Wine server. Native presents a second as the back end counts them. Target: native total <= {TARGET} x Wine's.")
    print(f"  {'size':<9} {'program':<9} {'native':>6} {'sway':>6} {'total':>6} {'fps':>6}   "
          f"{'Wine':>6} {'sway+X':>6} {'total':>6}   {'ratio':>6}  target")
    for size_text, program, n, w, why in rows:
        nt = n[0] + n[1] if n else None
        wt = w[0] + w[1] if w else None
        ratio = nt / wt if nt is not None and wt else None
        verdict = "not measured" if ratio is None else ("met" if ratio <= TARGET else "MISSED")
        cell = lambda v, f="{:.3f}": f.format(v) if v is not None else "-"  # noqa: E731
        print(f"  {size_text:<9} {program:<9} {cell(n and n[0]):>6} {cell(n and n[1]):>6} {cell(nt):>6} "
              f"{cell(n and n[2], '{:.1f}'):>6}   {cell(w and w[0]):>6} {cell(w and w[1]):>6} {cell(wt):>6}   "
              f"{cell(ratio, '{:.2f}'):>6}  ratio {verdict}")
        # A cell left empty says why under its row.
        for reason in why:
            print(f"      {reason}")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
