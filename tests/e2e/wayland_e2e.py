#!/usr/bin/python3
"""End-to-end runs of one native saver program on a private Wayland compositor.

    wayland_e2e.py SCENARIO PROGRAM-NAME PROGRAM-PATH [FRAME-DUMP]

Every run starts its own headless sway (pixman rendering, no input devices; weston, or GNOME's
mutter in its headless mode, for the scenarios without a layer shell) with a runtime folder of its own, as an unprivileged user when the
script runs as root (sway will not run as root), and stops it with nothing of it left running.
The program runs on the Wayland back end; grim reads the outputs, wtype types keys. Every wait
polls for a condition up to a deadline and then fails saying what never happened.

Scenarios:
  save-frames        the animation covers the output: KOPARUII's and KOPARU2's screens are frames
                     their headless run computes for that size (FRAME-DUMP), KOPARU3's a field of
                     sprites on black; a key then ends it with exit code 0, silently
  two-outputs        two outputs of different sizes: the animation on the one at the layout's
                     origin, at its size, and the other black
  fullscreen-window  a fullscreen window already open: the saver covers it and takes the keys
  xwayland-fullscreen-window
                     the same on the X back end through sway's XWayland: the saver's window asks
                     for full screen above the others, so it covers the window and takes the keys
  swayidle           swayidle starts the saver when the seat has been idle, with no choice of back
                     end in the environment; a key ends it
  compositor-gone    the compositor killed mid-run, 20 times: each run ends within 1 s with one
                     line on standard error and save mode's exit code, 0
  no-layer-shell     weston, which has no layer shell: a fullscreen toplevel on its output, sized
                     by the compositor and sent frames as its frame callbacks come
  mutter-fullscreen  the same on mutter, GNOME's compositor, headless on a virtual monitor
  pointer-motion     a virtual pointer (tests/e2e/virtual_pointer.py) moved by less than four
                     pixels from where the saver first saw it leaves the saver running; moved
                     four or more, it ends the saver with exit code 0
  pointer-button     a button of that pointer ends the saver with exit code 0
  output-added       an output plugged in mid-run is covered black at once, the animation going on
                     on the first, and shows its own background again once a key ends the saver
  configure-ok       the dialog a floating toplevel of its size with its title; F1 shows the About
                     box over it, Enter closes that; values typed and Enter write control.ini's
                     lines exactly, exit code 1; a held key repeats
  configure-cancel   values typed and Esc: nothing written, exit code 1
  configure-pixels   (given FRAME-DUMP) the dialog's client area on the output, pixel for pixel as
                     the headless back end draws the dialog
  configure-close    values typed and the compositor asked to close the dialog: nothing written,
                     exit code 1
  configure-refused  the config home a regular file, so OK cannot write: a message box over the
                     dialog, which Enter closes; Esc then ends the dialog, the file as it was
  configure-gone     the compositor killed under the dialog, 10 times: each run ends within 1 s
                     with one line on standard error and the dialog's exit code, 1
  configure-hidpi    the output at scale 2: the dialog and its About box keep their size on the
                     desktop and are drawn in buffers twice as large, at buffer scale 2
  configure-own-bar  weston, which draws no title bars for Wayland windows: the dialog's buffer has
                     the program's own bar above the dialog, at a size the compositor may not change
  mutter-configure-own-bar
                     the same on mutter, GNOME's compositor, which draws none either
  configure-pointer  (KOPARU3) that pointer over the dialog shows an arrow; a click puts the caret
                     in a field, whose typed value a click on OK writes
"""

import glob
import json
import os
import grp
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import (ABOUT_TITLE, DIALOG_TITLE, REFUSED_TITLE, Failure, Image, SKIPPED, TIMEOUT, bouncer_frame,  # noqa: E402
                     crop, default_end_signals, expect_profile_written, field_frame, headless_frames, read_profile,
                     name_blocked_calls, type_fields, wait_until, zoom_frame)
from run_e2e import SAVERS as DIALOG_FIELDS  # noqa: E402
from virtual_pointer import VirtualPointer  # noqa: E402
from xscreensaver_e2e import processes_of  # noqa: E402

UNPRIVILEGED = ("nobody", "nogroup")
WIDTH, HEIGHT = 800, 600
SECOND_WIDTH, SECOND_HEIGHT = 640, 480
KILLED_RUNS = 20
DIALOG_KILLED_RUNS = 10
ENDS_WITHIN = 1.0

SAVERS = {
    "KOPARU3": {"frame": field_frame},
    "KOPARUII": {"frame": bouncer_frame},
    "KOPARU2": {"frame": lambda image: zoom_frame(image, smallest=150)},
}


class Compositor:
    """One compositor, its runtime folder and a home folder, and the clients started in them."""

    def __init__(self, program, kind="sway", xwayland=False, size=(WIDTH, HEIGHT)):
        self.kind = kind
        self.xwayland = xwayland
        self.size = size
        self.root = os.getuid() == 0
        self.folder = tempfile.mkdtemp(prefix="koparu-wayland-")
        os.chmod(self.folder, 0o755)
        self.runtime = os.path.join(self.folder, "runtime")
        self.home = os.path.join(self.folder, "home")
        for path in (self.runtime, self.home):
            os.mkdir(path, 0o700)
            if self.root:
                os.chown(path, pwd.getpwnam(UNPRIVILEGED[0]).pw_uid, grp.getgrnam(UNPRIVILEGED[1]).gr_gid)
        # A copy the unprivileged user can surely reach.
        self.program = os.path.join(self.folder, os.path.basename(program))
        shutil.copy(program, self.program)
        os.chmod(self.program, 0o755)
        self.clients = []
        self.server = None
        self.server_log = open(os.path.join(self.folder, "compositor.log"), "w+b")
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                    "XDG_RUNTIME_DIR": self.runtime, "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
                    "LC_ALL": "C.UTF-8", "KOPARU_BACKEND": "wayland"}
        self.env.update({k: v for k, v in os.environ.items() if k.endswith("SAN_OPTIONS")})
        if "LSAN_OPTIONS" in self.env:
            match = re.search(r"suppressions=([^:]+)", self.env["LSAN_OPTIONS"])
            if match:
                copy = os.path.join(self.folder, "lsan.supp")
                shutil.copy(match.group(1), copy)
                os.chmod(copy, 0o644)
                self.env["LSAN_OPTIONS"] = self.env["LSAN_OPTIONS"].replace(match.group(0), "suppressions=" + copy)

    def command(self, *arguments):
        if not self.root:
            return list(arguments)
        return ["setpriv", f"--reuid={UNPRIVILEGED[0]}", f"--regid={UNPRIVILEGED[1]}", "--clear-groups", *arguments]

    def __enter__(self):
        try:
            self.start_server()
        except Failure:
            self.__exit__()
            raise
        return self

    def start_server(self):
        if self.kind == "sway":
            config = os.path.join(self.folder, "sway.config")
            with open(config, "w") as f:
                # Pure Wayland, a black desktop, nothing started beside it.
                f.write(f"xwayland {'force' if self.xwayland else 'disable'}\noutput * bg #000000 solid_color\n"
                        f"output HEADLESS-1 resolution {self.size[0]}x{self.size[1]} position 0 0\n")
            os.chmod(config, 0o644)
            env = dict(self.env, WLR_BACKENDS="headless", WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1")
            command = self.command("sway", "-c", config)
        elif self.kind == "mutter":
            # mutter wants a session bus; its own, which ends with it.
            env = dict(self.env)
            command = self.command("dbus-run-session", "--", "mutter", "--headless", "--wayland", "--no-x11",
                                   f"--virtual-monitor={self.size[0]}x{self.size[1]}", "--wayland-display=wayland-1")
        else:
            env = dict(self.env)
            command = self.command("weston", "--backend=headless-backend.so", "--use-pixman", "--socket=wayland-1",
                                   f"--width={self.size[0]}", f"--height={self.size[1]}", "--idle-time=0")
        self.server = subprocess.Popen(command, env=env, cwd=self.runtime, stdin=subprocess.DEVNULL,
                                       stdout=self.server_log, stderr=self.server_log, start_new_session=True)

        def socket_ready():
            if self.server.poll() is not None:
                raise Failure(f"{self.kind} exited with {self.server.returncode}: {self.log_tail()}")
            sockets = [p for p in glob.glob(os.path.join(self.runtime, "wayland-*")) if not p.endswith(".lock")]
            ipc = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock")) if self.kind == "sway" else [""]
            return ((sockets[0], ipc[0]) if sockets and ipc else None), "no socket yet"
        socket, ipc = wait_until(f"{self.kind}'s socket", socket_ready)
        self.env["WAYLAND_DISPLAY"] = os.path.basename(socket)
        if ipc:
            self.env["SWAYSOCK"] = ipc
            # A keyboard on the seat from the start, as a desktop has one: a key typed by wtype
            # would otherwise come with the keyboard it makes, before a client could bind it.
            self.start("wtype", "-s", "3600000", "")
            wait_until("the first output at its size", lambda: (True if self.output_sizes().get("HEADLESS-1") ==
                                                                self.size else None, str(self.output_sizes())))

    def log_tail(self):
        self.server_log.seek(0)
        return self.server_log.read()[-400:].decode("utf-8", "replace")

    def __exit__(self, *exc):
        for process, output in self.clients:
            if process.poll() is None:
                process.kill()
                process.wait()
            output.close()
        self.stop_server()
        self.server_log.close()
        shutil.rmtree(self.folder, ignore_errors=True)
        return False

    def stop_server(self):
        """The compositor and all it started (swaybg, weston's shell helpers): nothing is left."""
        if self.server is None:
            return
        try:
            os.killpg(self.server.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self.server.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            os.killpg(self.server.pid, signal.SIGKILL)
            self.server.wait()
        # A killed compositor leaves its sockets behind; the next one must not be mistaken for it.
        for leftover in os.listdir(self.runtime):
            path = os.path.join(self.runtime, leftover)
            if not os.path.isdir(path):
                os.remove(path)
        # Helpers of the compositor's session that outlived it.
        try:
            os.killpg(self.server.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        wait_until("the compositor's session to be gone", lambda: (True if not session_alive(self.server.pid)
                                                                   else None, "processes remain"))
        self.server = None

    def run(self, *command):
        result = subprocess.run(self.command(*command), env=self.env, capture_output=True, stdin=subprocess.DEVNULL,
                                cwd=self.runtime)
        if result.returncode != 0:
            raise Failure(f"{' '.join(command)} failed: {result.stderr[-300:]!r}")
        return result.stdout

    def start(self, *command, env=None):
        output = open(os.path.join(self.folder, f"client-{len(self.clients)}"), "w+b")
        process = subprocess.Popen(self.command(*command), env=dict(self.env, **(env or {})), cwd=self.runtime,
                                   stdin=subprocess.DEVNULL, stdout=output, stderr=output,
                                   preexec_fn=default_end_signals)
        self.clients.append((process, output))
        return process

    def start_saver(self, env=None):
        return self.start(self.program, "-s", env=env)

    def printed(self, process):
        output = next(o for p, o in self.clients if p is process)
        output.seek(0)
        return output.read()

    def expect_exit(self, process, code, after, printed=b""):
        """The program's exit, with `code` and what it printed (None: anything, a protocol log)."""
        wait_until(f"the saver to exit after {after}", lambda: (process.poll(), "it is still running"))
        if process.returncode != code:
            raise Failure(f"the saver exited with {process.returncode} after {after}, expected {code}: "
                          f"{self.printed(process)[:300]!r}")
        if printed is not None and self.printed(process) != printed:
            raise Failure(f"the saver printed {self.printed(process)[:300]!r} after {after}")

    def expect_running(self, process, during):
        if process.poll() is not None:
            raise Failure(f"the saver exited with {process.returncode} during {during}: "
                          f"{self.printed(process)[:300]!r}")

    def x_display(self):
        """The name of sway's XWayland display and the file of its authority, as a client that sway
        starts is given them."""
        named = os.path.join(self.runtime, "display")
        self.run("swaymsg", "exec", f"printf '%s %s' \"$DISPLAY\" \"$XAUTHORITY\" > {named}.new && mv {named}.new {named}")
        text = wait_until("sway's X display", lambda: (read_text(named) or None, "not named yet"))
        display, _, authority = text.partition(" ")
        return display, authority

    def output_sizes(self):
        out = subprocess.run(self.command("swaymsg", "-t", "get_outputs", "-r"), env=self.env, capture_output=True,
                             stdin=subprocess.DEVNULL, cwd=self.runtime).stdout.decode("utf-8", "replace")
        try:
            outputs = json.loads(out)
        except ValueError:
            return {}
        return {o["name"]: (o["rect"]["width"], o["rect"]["height"]) for o in outputs if o.get("active")}

    def screen(self, output=None):
        """What an output shows (the only one, or the one named), as grim reads it."""
        arguments = ["grim", "-t", "ppm"] + (["-o", output] if output else []) + ["-"]
        return Image.from_ppm(self.run(*arguments))

    def key(self, name):
        self.run("wtype", "-k", name)

    def type_keys(self, names):
        self.run("wtype", *[argument for name in names for argument in ("-k", name)])

    def hold(self, name, milliseconds):
        """The key held down that long: the client repeats it at the compositor's rate."""
        self.run("wtype", "-P", name, "-s", str(milliseconds), "-p", name)

    @property
    def profile(self):
        return os.path.join(self.env["XDG_CONFIG_HOME"], "koparu", "control.ini")

    def tree(self):
        return json.loads(self.run("swaymsg", "-t", "get_tree", "-r"))

    def windows(self):
        """The toplevels in sway's tree: (title, app id, focused, floating, window's size) each."""
        found = []

        def walk(node, floating):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                rect = node.get("window_rect") or {}
                found.append((node.get("name"), node.get("app_id"), node.get("focused"), floating,
                              (rect.get("width"), rect.get("height"))))
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)
        walk(self.tree(), False)
        return found

    def wait_for_window(self, process, title, focused=True):
        def shown():
            self.expect_running(process, f"the wait for the window {title}")
            windows = [w for w in self.windows() if w[0] == title]
            return (windows[0] if windows and (windows[0][2] or not focused) else None), str(self.windows())
        return wait_until(f"the window {title}" + (" with the keyboard" if focused else ""), shown)

    def wait_for_no_window(self, process, title):
        def gone():
            self.expect_running(process, f"the wait for the window {title} to close")
            return (True if all(w[0] != title for w in self.windows()) else None), str(self.windows())
        wait_until(f"the window {title} to close", gone)


def group_members(group):
    """The live (not zombie) processes of the process group `group`."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue
        if fields[0] != b"Z" and int(fields[2]) == group:
            members.append(int(entry))
    return members


def session_alive(group):
    """True while a live process of the process group `group` is left."""
    return bool(group_members(group))


def wait_for_frame(session, process, check, output=None, what="the animation on screen"):
    def probe():
        session.expect_running(process, f"the wait for {what}")
        return check(session.screen(output))
    return wait_until(what, probe)


def frames_of_the_headless_run(session, process, expected, wanted, output=None):
    seen = set()

    def probe():
        session.expect_running(process, "the wait for its frames")
        crc = zlib.crc32(session.screen(output).rgb)
        if crc in expected:
            seen.add(crc)
        return (True if len(seen) >= wanted else None), f"{len(seen)} of the headless run's frames seen"
    wait_until(f"{wanted} frames of the headless run on screen", probe)


def expect_saver_frames(session, saver, process, frame_dump, width, height, output=None):
    """The output shows the saver's animation at width x height: frames of its headless run where
    they can be computed (KOPARU3 scatters its sprites by the clock), else frames of its kind."""
    if saver == "KOPARU3" or frame_dump is None:
        image = wait_for_frame(session, process, SAVERS[saver]["frame"], output)
        if (image.width, image.height) != (width, height):
            raise Failure(f"the output is {image.width}x{image.height}, not {width}x{height}")
        return
    # One growth across the screen, or the bouncer's first seconds.
    computing = headless_frames(frame_dump, width, height, width // 2 + 10)
    expected = computing()
    frames_of_the_headless_run(session, process, expected, 4, output)


def scenario_save_frames(session, saver, frame_dump):
    process = session.start_saver()
    expect_saver_frames(session, saver, process, frame_dump, WIDTH, HEIGHT)
    session.key("Escape")
    session.expect_exit(process, 0, "the key Escape")


def scenario_two_outputs(session, saver, frame_dump):
    session.run("swaymsg", "create_output")
    session.run("swaymsg", "output", "HEADLESS-2", "resolution", f"{SECOND_WIDTH}x{SECOND_HEIGHT}",
                "position", str(WIDTH), "0")
    wait_until("the second output at its size", lambda: (True if session.output_sizes().get("HEADLESS-2") ==
                                                          (SECOND_WIDTH, SECOND_HEIGHT) else None,
                                                          str(session.output_sizes())))
    process = session.start_saver()
    expect_saver_frames(session, saver, process, frame_dump, WIDTH, HEIGHT, output="HEADLESS-1")

    def black():
        session.expect_running(process, "the wait for the second output to be black")
        image = session.screen("HEADLESS-2")
        colours = image.colours()
        if (image.width, image.height) != (SECOND_WIDTH, SECOND_HEIGHT):
            return None, f"the second output is {image.width}x{image.height}"
        return (True if set(colours) == {(0, 0, 0)} else None), f"colours {sorted(colours)[:5]}"
    wait_until("the second output covered black", black)
    session.key("space")
    session.expect_exit(process, 0, "the key space")


def open_fullscreen_window(session):
    """A window made fullscreen, in colours the savers' frames never show."""
    window = session.start("weston-fullscreen")

    def tree():
        if window.poll() is not None:
            raise Failure(f"weston-fullscreen exited with {window.returncode}")
        return session.run("swaymsg", "-t", "get_tree").decode("utf-8", "replace")
    wait_until("the window", lambda: (True if '"app_id": "org.freedesktop.weston.fullscreen"' in tree() else None, "not mapped yet"))
    session.run("swaymsg", "[app_id=org.freedesktop.weston.fullscreen]", "fullscreen", "enable")
    wait_until("the window fullscreen", lambda: (True if '"fullscreen_mode": 1' in tree() else None, "not yet"))
    wait_until("the window drawn", lambda: (True if len(session.screen().colours()) > 1 else None, "a blank screen"))
    return window


def scenario_fullscreen_window(session, saver, frame_dump):
    window = open_fullscreen_window(session)
    process = session.start_saver()
    expect_saver_frames(session, saver, process, frame_dump, WIDTH, HEIGHT)
    session.key("Return")
    session.expect_exit(process, 0, "the key Return over a fullscreen window")
    if window.poll() is not None:
        raise Failure("the fullscreen window went with the saver")


def scenario_xwayland_fullscreen_window(session, saver, frame_dump):
    open_fullscreen_window(session)
    # The X back end, on sway's own X server, whose name a client that sway starts is given.
    display, authority = session.x_display()
    process = session.start(session.program, "-s",
                            env={"KOPARU_BACKEND": "x11", "DISPLAY": display, "XAUTHORITY": authority})
    expect_saver_frames(session, saver, process, frame_dump, WIDTH, HEIGHT)
    session.key("Return")
    session.expect_exit(process, 0, "the key Return over a fullscreen window")


def read_text(path):
    try:
        with open(path) as f:
            return f.read().strip()
    except OSError:
        return ""


def scenario_swayidle(session, saver, frame_dump):
    # As a user's session has it: nothing chooses the back end, WAYLAND_DISPLAY alone.
    del session.env["KOPARU_BACKEND"]
    idle = session.start("swayidle", "-w", "timeout", "1", f"exec {session.program} -s")

    def saver_started():
        if idle.poll() is not None:
            raise Failure(f"swayidle exited with {idle.returncode}")
        running = [pid for pid, path in processes_of({session.program})]
        return (running[0] if running else None), "no saver running yet"
    pid = wait_until("swayidle to start the saver", saver_started)
    wait_until("the saver's animation", lambda: SAVERS[saver]["frame"](session.screen()))
    session.key("a")
    wait_until("the saver to end on a key", lambda: (True if not processes_of({session.program}) else None,
                                                     f"process {pid} still runs"))
    if idle.poll() is not None:
        raise Failure(f"swayidle exited with {idle.returncode} when the saver ended")


def expect_ends_with_compositor(session, runs, start, code, what):
    """The compositor killed under the program `runs` times, each time once `start` has it shown:
    each run ends within ENDS_WITHIN with one line on standard error and exit code `code`."""
    times = []
    for run in range(runs):
        if run > 0:
            session.start_server()
        process = start()
        killed = time.monotonic()
        os.killpg(session.server.pid, signal.SIGKILL)
        session.server.wait()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure(f"run {run + 1}: {what} still runs 10 s after the compositor was killed")
        took = time.monotonic() - killed
        times.append(took)
        printed = session.printed(process).decode("utf-8", "replace")
        lines = printed.splitlines()
        if process.returncode != code:
            raise Failure(f"run {run + 1}: exit code {process.returncode}, expected {code}: {printed[:300]!r}")
        if len(lines) != 1 or "lost the connection to Wayland display" not in lines[0]:
            raise Failure(f"run {run + 1}: printed {printed[:300]!r}, not one line about the lost compositor")
        if took > ENDS_WITHIN:
            raise Failure(f"run {run + 1}: ended {took:.2f} s after the compositor was killed")
        session.stop_server()
    print(f"{runs} of {runs} ended within {ENDS_WITHIN:.0f} s; slowest {max(times) * 1000:.0f} ms")


def scenario_compositor_gone(session, saver, frame_dump):
    def start():
        process = session.start_saver()
        wait_for_frame(session, process, SAVERS[saver]["frame"])
        return process
    expect_ends_with_compositor(session, KILLED_RUNS, start, 0, "the saver")


def frames_go_on(session, process, what):
    """The animation shows two more different screens: the saver's loop has run past `what`."""
    seen = set()

    def probe():
        session.expect_running(process, f"the frames after {what}")
        seen.add(zlib.crc32(session.screen().rgb))
        return (True if len(seen) >= 3 else None), f"{len(seen)} different screens"
    wait_until(f"the animation to go on after {what}", probe)


def pointer(session):
    return VirtualPointer(os.path.join(session.runtime, session.env["WAYLAND_DISPLAY"]))


def scenario_pointer_motion(session, saver, frame_dump):
    with pointer(session) as mouse:
        mouse.move_to(400, 300, WIDTH, HEIGHT)
        process = session.start_saver()
        wait_for_frame(session, process, SAVERS[saver]["frame"])
        # The surface sees the pointer at the latest here, wherever it saw it first.
        mouse.move_by(1, 0)
        mouse.move_by(0, 1)
        mouse.move_by(1, 0)
        frames_go_on(session, process, "motions of three pixels in all")
        session.expect_running(process, "motions of three pixels in all")
        mouse.move_by(2, 2)
        session.expect_exit(process, 0, "a motion of four pixels and more")


def scenario_pointer_button(session, saver, frame_dump):
    with pointer(session) as mouse:
        mouse.move_to(400, 300, WIDTH, HEIGHT)
        process = session.start_saver()
        wait_for_frame(session, process, SAVERS[saver]["frame"])
        mouse.click()
        session.expect_exit(process, 0, "a click")


def scenario_output_added(session, saver, frame_dump):
    # The new output's own background is red: black on it is the saver's.
    session.run("swaymsg", "output", "HEADLESS-2", "resolution", f"{SECOND_WIDTH}x{SECOND_HEIGHT}",
                "position", str(WIDTH), "0", "bg", "#ff0000", "solid_color")
    process = session.start_saver()
    wait_for_frame(session, process, SAVERS[saver]["frame"], "HEADLESS-1")
    session.run("swaymsg", "create_output")
    wait_until("the new output at its size", lambda: (True if session.output_sizes().get("HEADLESS-2") ==
                                                       (SECOND_WIDTH, SECOND_HEIGHT) else None,
                                                       str(session.output_sizes())))

    def colours_of_new_output(wanted):
        def probe():
            image = session.screen("HEADLESS-2")
            colours = set(image.colours())
            return (True if colours == {wanted} else None), f"colours {sorted(colours)[:5]}"
        return probe

    def covered():
        session.expect_running(process, "the wait for the new output to be covered")
        return colours_of_new_output((0, 0, 0))()
    wait_until("the new output covered black", covered)
    frames_go_on(session, process, "the output was added")
    session.key("Escape")
    session.expect_exit(process, 0, "the key Escape")
    wait_until("the new output's own background again", colours_of_new_output((255, 0, 0)))


def scenario_no_layer_shell(session, saver, frame_dump):
    process = session.start_saver(env={"WAYLAND_DEBUG": "1"})
    frames = re.compile(rb"wl_callback@\d+\.done\(")

    def frames_shown():
        session.expect_running(process, f"the wait for frames on {session.kind}")
        return (True if len(frames.findall(session.printed(process))) >= 20 else None), "fewer than 20 frames done"
    wait_until(f"20 frames shown on {session.kind}", frames_shown)
    log = session.printed(process).decode("utf-8", "replace")
    for wanted, what in ((r"-> xdg_toplevel@\d+\.set_fullscreen\(wl_output@\d+\)", "a fullscreen request"),
                         (rf"xdg_toplevel@\d+\.configure\({WIDTH}, {HEIGHT}, ", "the output's size configured"),
                         (rf"create_buffer\(new id wl_buffer@\d+, 0, {WIDTH}, {HEIGHT}, {WIDTH * 4}, 1\)",
                          "an XRGB buffer of the output's size")):
        if not re.search(wanted, log):
            raise Failure(f"the protocol log shows no {what}")
    # At most one commit for each frame the compositor has shown, and buffers it holds at most three.
    commits = len(re.findall(r"-> wl_surface@\d+\.commit\(\)", log))
    done = len(frames.findall(log.encode()))
    if commits > done + 2:
        raise Failure(f"{commits} commits for {done} frames shown")
    buffers = len(re.findall(r"create_buffer\(", log))
    if buffers > 3:
        raise Failure(f"{buffers} buffers made")
    process.send_signal(signal.SIGTERM)
    wait_until("the saver to end on SIGTERM", lambda: (process.poll(), "still running"))
    # Its clean ending done, a program ends by the signal it was sent.
    if process.returncode != -signal.SIGTERM:
        raise Failure(f"exit code {process.returncode} after SIGTERM")


def open_dialog(session, env=None):
    """The dialog, shown floating at its size with its title, drawn, with the keyboard."""
    process = session.start(session.program, "/c", env=env)
    title, app_id, _, floating, size = session.wait_for_window(process, DIALOG_TITLE)
    if app_id != os.path.basename(session.program) or not floating:
        raise Failure(f"the dialog is {'floating' if floating else 'tiled'} with app id {app_id!r}")

    def drawn():
        session.expect_running(process, "the wait for the dialog to be drawn")
        # The dialog's face, its text and the edit fields' white, beside the black desktop.
        return (True if len(session.screen().colours()) >= 4 else None), "the dialog is not drawn yet"
    wait_until("the dialog to be drawn", drawn)
    return process, size


def scenario_configure_ok(session, saver, frame_dump):
    process, size = open_dialog(session)
    if saver == "KOPARU3" and size != (410, 222):
        raise Failure(f"the dialog is {size[0]} x {size[1]}, not 410 x 222 as on X")
    session.key("F1")
    session.wait_for_window(process, ABOUT_TITLE)
    about = [w for w in session.windows() if w[0] == ABOUT_TITLE][0]
    if not about[3]:
        raise Failure(f"the About box is not floating over the dialog: {session.windows()}")
    session.key("Return")
    session.wait_for_no_window(process, ABOUT_TITLE)
    session.wait_for_window(process, DIALOG_TITLE)

    # Digits typed into the first field and Backspace held over sway's repeat delay (600 ms, then
    # 25 a second): its repeats take them all away, or they stay before the value typed next.
    session.type_keys(["End", "9", "9", "9", "9"])
    session.hold("BackSpace", 1500)
    fields = DIALOG_FIELDS[saver]["fields"]
    type_fields(session, [typed for _, typed, _ in fields], session.type_keys, first_emptied=True)
    session.key("Return")
    session.expect_exit(process, 1, "Enter in the dialog")
    expect_profile_written(session, saver, fields)


def scenario_configure_pixels(session, saver, frame_dump):
    # The dialog as the headless back end draws it when it is first shown.
    drawn = os.path.join(session.folder, "dialog.ppm")
    result = subprocess.run([frame_dump, "dialog", drawn], capture_output=True, stdin=subprocess.DEVNULL)
    if result.returncode != 0:
        raise Failure(f"the headless run of the dialog failed: {result.stderr[-300:]!r}")
    with open(drawn, "rb") as f:
        expected = Image.from_ppm(f.read())
    process, size = open_dialog(session)
    if size != (expected.width, expected.height):
        raise Failure(f"the dialog is {size[0]} x {size[1]}, its headless run {expected.width} x {expected.height}")
    left, top = client_origin(session, DIALOG_TITLE)

    def same():
        session.expect_running(process, "the wait for the dialog's pixels")
        shown = crop(session.screen(), left, top, expected.width, expected.height)
        difference = shown.first_difference(expected)
        return (True if difference is None else None), f"first difference (x, y, on screen, headless): {difference}"
    wait_until("the dialog's pixels as the headless back end draws them", same)
    session.key("Escape")
    session.expect_exit(process, 1, "Esc in the dialog")


def scenario_configure_close(session, saver, frame_dump):
    process, _ = open_dialog(session)
    type_fields(session, [typed for _, typed, _ in DIALOG_FIELDS[saver]["fields"]], session.type_keys)
    # sway's kill asks the toplevel to close, as its close button would.
    session.run("swaymsg", f"[title=\"{DIALOG_TITLE}\"]", "kill")
    session.expect_exit(process, 1, "the compositor's close request to the dialog")
    if read_profile(session) is not None:
        raise Failure(f"closing the dialog wrote control.ini: {read_profile(session)!r}")


def scenario_configure_refused(session, saver, frame_dump):
    config_home = session.env["XDG_CONFIG_HOME"]
    with open(config_home, "wb") as f:
        f.write(b"not a folder\n")
    process, _ = open_dialog(session)
    type_fields(session, [typed for _, typed, _ in DIALOG_FIELDS[saver]["fields"]], session.type_keys)
    session.key("Return")
    box = session.wait_for_window(process, REFUSED_TITLE)
    if not box[3]:
        raise Failure(f"the message box is not floating over the dialog: {session.windows()}")
    session.key("Return")
    session.wait_for_no_window(process, REFUSED_TITLE)
    session.wait_for_window(process, DIALOG_TITLE)
    session.key("Escape")
    session.expect_exit(process, 1, "Esc in the dialog after a refused OK")
    with open(config_home, "rb") as f:
        if f.read() != b"not a folder\n":
            raise Failure("the refused OK changed the file that stands in the config folder's place")


def scenario_configure_cancel(session, saver, frame_dump):
    process, _ = open_dialog(session)
    type_fields(session, [typed for _, typed, _ in DIALOG_FIELDS[saver]["fields"]], session.type_keys)
    session.key("Escape")
    session.expect_exit(process, 1, "Esc in the dialog")
    if read_profile(session) is not None:
        raise Failure(f"Esc wrote control.ini: {read_profile(session)!r}")


def scenario_configure_gone(session, saver, frame_dump):
    expect_ends_with_compositor(session, DIALOG_KILLED_RUNS, lambda: open_dialog(session)[0], 1, "the dialog")
    if read_profile(session) is not None:
        raise Failure(f"a dialog whose compositor went wrote control.ini: {read_profile(session)!r}")


def protocol_log(session, process):
    return session.printed(process).decode("utf-8", "replace")


def created_buffers(log):
    return [tuple(int(n) for n in m) for m in re.findall(r"create_buffer\(new id wl_buffer@\d+, \d+, (\d+), (\d+), \d+, 1\)", log)]


def dialog_and_about_sizes(session):
    """The dialog's and its About box's sizes on the desktop, and the XRGB buffers they were drawn
    in, as the protocol log shows them; Esc ends the run."""
    process = session.start(session.program, "/c", env={"WAYLAND_DEBUG": "1"})
    sizes = [session.wait_for_window(process, DIALOG_TITLE)[4]]
    session.key("F1")
    sizes.append(session.wait_for_window(process, ABOUT_TITLE)[4])
    session.key("Return")
    session.wait_for_no_window(process, ABOUT_TITLE)
    session.wait_for_window(process, DIALOG_TITLE)
    session.key("Escape")
    wait_until("the dialog to exit after Esc", lambda: (process.poll(), "it is still running"))
    if process.returncode != 1:
        raise Failure(f"the dialog exited with {process.returncode} after Esc, expected 1")
    log = protocol_log(session, process)
    return sizes, created_buffers(log), log


def scenario_configure_hidpi(session, saver, frame_dump):
    small, buffers, _ = dialog_and_about_sizes(session)
    if saver == "KOPARU3" and small[0] != (410, 222):
        raise Failure(f"the dialog at scale 1 is {small[0][0]} x {small[0][1]}, not 410 x 222")
    for size in small:
        if size not in buffers:
            raise Failure(f"at scale 1 no buffer of {size[0]} x {size[1]} was made: {buffers}")
    session.run("swaymsg", "output", "HEADLESS-1", "scale", "2")
    wait_until("the output at scale 2", lambda: (True if session.output_sizes().get("HEADLESS-1") ==
                                                 (session.size[0] // 2, session.size[1] // 2) else None,
                                                 str(session.output_sizes())))
    large, buffers, log = dialog_and_about_sizes(session)
    if large != small:
        raise Failure(f"at scale 2 the dialog and its About box are {large} on the desktop, not {small}")
    for width, height in small:
        if (2 * width, 2 * height) not in buffers:
            raise Failure(f"at scale 2 no buffer of twice {width} x {height} was made: {buffers}")
    if "set_buffer_scale(2)" not in log:
        raise Failure("the surfaces were given no buffer scale of 2")
    if read_profile(session) is not None:
        raise Failure(f"Esc wrote control.ini: {read_profile(session)!r}")


# KOPARU3's dialog: the middle of its controls in its client area, as the dialog lays them out.
COUNT_FIELD = (164, 59)
OK_BUTTON = (311, 37)
KOPARU3_DEFAULTS = [("コパルーの速度", "0"), ("こぱるの数", "50"), ("x座標", "0"), ("y座標", "0"), ("x速度", "12"),
                    ("y速度", "9")]


def client_origin(session, title):
    """Where the window's client area is in the layout, as sway placed it."""
    def find(node):
        if node.get("name") == title and node.get("pid"):
            return node
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            found = find(child)
            if found:
                return found
        return None
    node = find(session.tree())
    return node["rect"]["x"] + node["window_rect"]["x"], node["rect"]["y"] + node["window_rect"]["y"]


def scenario_configure_pointer(session, saver, frame_dump):
    with pointer(session) as mouse:
        # Placed where it stays once its first frame is shown.
        process, _ = open_dialog(session, env={"WAYLAND_DEBUG": "1"})
        wait_until("the dialog's pointer", lambda: (True if re.search(r"-> wl_seat@\d+\.get_pointer\(",
                                                                      protocol_log(session, process)) else None,
                                                     "the seat has given it none"))
        left, top = client_origin(session, DIALOG_TITLE)
        mouse.move_to(left + COUNT_FIELD[0], top + COUNT_FIELD[1], *session.size)
        mouse.click()
        # The arrow over the dialog, not a hidden cursor.
        shown = wait_until("the arrow over the dialog", lambda: (re.search(
            r"-> wl_pointer@\d+\.set_cursor\(\d+, (wl_surface@\d+|nil)", protocol_log(session, process)),
            "no cursor set"))
        if shown.group(1) == "nil":
            raise Failure("the dialog hid the cursor")
        # The click put the caret in the count's field: what is typed now goes there.
        session.type_keys(["End"] + ["BackSpace"] * 12 + ["7", "7"])
        mouse.move_to(left + OK_BUTTON[0], top + OK_BUTTON[1], *session.size)
        mouse.click()
        session.expect_exit(process, 1, "a click on OK", printed=None)
    fields = [(key, "", "77" if key == "こぱるの数" else value) for key, value in KOPARU3_DEFAULTS]
    expect_profile_written(session, saver, fields)


def scenario_configure_own_bar(session, saver, frame_dump):
    process = session.start(session.program, "/c", env={"WAYLAND_DEBUG": "1"})
    title = re.compile(r'-> xdg_toplevel@(\d+)\.set_title\("' + DIALOG_TITLE + r'"\)')

    def shown():
        session.expect_running(process, "the wait for the dialog on weston")
        log = protocol_log(session, process)
        # Drawn after its first configure, and its frame shown.
        return (log if title.search(log) and re.search(r"xdg_surface@\d+\.configure\(", log) and
                len(re.findall(r"-> wl_surface@\d+\.commit\(\)", log.split("xdg_surface@", 1)[-1])) >= 1 and
                re.search(r"wl_callback@\d+\.done\(\d+\)", log.split(".ack_configure(", 1)[-1]) else None), \
            "not configured, drawn and shown yet"
    log = wait_until("the dialog drawn on weston", shown)
    if "zxdg_decoration_manager_v1" in log:
        raise Failure("weston offered title bars after all: this run shows nothing of the program's own")
    toplevel = title.search(log).group(1)
    least = re.findall(rf"-> xdg_toplevel@{toplevel}\.set_min_size\((\d+), (\d+)\)", log)
    most = re.findall(rf"-> xdg_toplevel@{toplevel}\.set_max_size\((\d+), (\d+)\)", log)
    if not least or least != most:
        raise Failure(f"the dialog may be resized: least {least}, most {most}")
    width, height = (int(n) for n in least[-1])
    # KOPARU3's dialog is 410 x 222 on X; the bar adds a caption's height above it.
    if saver == "KOPARU3" and (width, height) != (410, 222 + 18):
        raise Failure(f"the dialog with its bar is {width} x {height}, not 410 x 240")
    if (width, height) not in created_buffers(log):
        raise Failure(f"no buffer of the dialog and its bar, {width} x {height}: {created_buffers(log)}")
    process.send_signal(signal.SIGTERM)
    wait_until("the dialog to end on SIGTERM", lambda: (process.poll(), "still running"))
    if process.returncode != -signal.SIGTERM:
        raise Failure(f"exit code {process.returncode} after SIGTERM")
    if read_profile(session) is not None:
        raise Failure(f"SIGTERM wrote control.ini: {read_profile(session)!r}")


SCENARIOS = {
    "save-frames": (scenario_save_frames, "sway"),
    "two-outputs": (scenario_two_outputs, "sway"),
    "fullscreen-window": (scenario_fullscreen_window, "sway"),
    "swayidle": (scenario_swayidle, "sway"),
    "xwayland-fullscreen-window": (scenario_xwayland_fullscreen_window, "sway"),
    "compositor-gone": (scenario_compositor_gone, "sway"),
    "no-layer-shell": (scenario_no_layer_shell, "weston"),
    "mutter-fullscreen": (scenario_no_layer_shell, "mutter"),
    "pointer-motion": (scenario_pointer_motion, "sway"),
    "pointer-button": (scenario_pointer_button, "sway"),
    "output-added": (scenario_output_added, "sway"),
    "configure-ok": (scenario_configure_ok, "sway"),
    "configure-cancel": (scenario_configure_cancel, "sway"),
    "configure-refused": (scenario_configure_refused, "sway"),
    "configure-close": (scenario_configure_close, "sway"),
    "configure-pixels": (scenario_configure_pixels, "sway"),
    "configure-gone": (scenario_configure_gone, "sway"),
    "configure-hidpi": (scenario_configure_hidpi, "sway"),
    "configure-own-bar": (scenario_configure_own_bar, "weston"),
    "mutter-configure-own-bar": (scenario_configure_own_bar, "mutter"),
    "configure-pointer": (scenario_configure_pointer, "sway"),
}


def main(argv):
    if len(argv) not in (4, 5) or argv[1] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    scenario, saver, program = argv[1], argv[2], argv[3]
    frame_dump = argv[4] if len(argv) == 5 else None
    if scenario == "configure-pointer" and saver != "KOPARU3":
        print("configure-pointer knows the places of KOPARU3's controls alone", file=sys.stderr)
        return 2
    run, kind = SCENARIOS[scenario]
    tools = {"sway": ["sway", "swaymsg", "grim", "wtype", "swayidle", "weston-fullscreen"],
             "weston": ["weston"], "mutter": ["mutter", "dbus-run-session"]}[kind] + (["setpriv"] if os.getuid() == 0 else [])
    tools += ["Xwayland"] if scenario.startswith("xwayland") else []
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed", file=sys.stderr)
        return SKIPPED
    name_blocked_calls()
    try:
        # Room for the dialog at scale 2.
        size = (2 * WIDTH, 2 * HEIGHT) if scenario == "configure-hidpi" else (WIDTH, HEIGHT)
        with Compositor(program, kind, xwayland=scenario.startswith("xwayland"), size=size) as session:
            run(session, saver, frame_dump)
    except Failure as failure:
        print(f"FAIL: {saver} {scenario}: {failure}", file=sys.stderr)
        return 1
    print(f"ok: {saver} {scenario}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
