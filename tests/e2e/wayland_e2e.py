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
from run_e2e import (Failure, Image, SKIPPED, TIMEOUT, bouncer_frame, default_end_signals,  # noqa: E402
                     field_frame, headless_frames, wait_until, zoom_frame)
from virtual_pointer import VirtualPointer  # noqa: E402
from xscreensaver_e2e import processes_of  # noqa: E402

UNPRIVILEGED = ("nobody", "nogroup")
WIDTH, HEIGHT = 800, 600
SECOND_WIDTH, SECOND_HEIGHT = 640, 480
KILLED_RUNS = 20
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
        wait_until(f"the saver to exit after {after}", lambda: (process.poll(), "it is still running"))
        if process.returncode != code:
            raise Failure(f"the saver exited with {process.returncode} after {after}, expected {code}: "
                          f"{self.printed(process)[:300]!r}")
        if self.printed(process) != printed:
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


def session_alive(group):
    """True while a live process of the process group `group` is left."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue
        if fields[0] != b"Z" and int(fields[2]) == group:
            return True
    return False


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


def scenario_compositor_gone(session, saver, frame_dump):
    times = []
    for run in range(KILLED_RUNS):
        if run > 0:
            session.start_server()
        process = session.start_saver()
        wait_for_frame(session, process, SAVERS[saver]["frame"])
        killed = time.monotonic()
        os.killpg(session.server.pid, signal.SIGKILL)
        session.server.wait()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure(f"run {run + 1}: the saver still runs 10 s after the compositor was killed")
        took = time.monotonic() - killed
        times.append(took)
        printed = session.printed(process).decode("utf-8", "replace")
        lines = printed.splitlines()
        if process.returncode != 0:
            raise Failure(f"run {run + 1}: exit code {process.returncode}, expected 0: {printed[:300]!r}")
        if len(lines) != 1 or "lost the connection to Wayland display" not in lines[0]:
            raise Failure(f"run {run + 1}: printed {printed[:300]!r}, not one line about the lost compositor")
        if took > ENDS_WITHIN:
            raise Failure(f"run {run + 1}: ended {took:.2f} s after the compositor was killed")
        session.stop_server()
    print(f"{KILLED_RUNS} of {KILLED_RUNS} ended within {ENDS_WITHIN:.0f} s; slowest {max(times) * 1000:.0f} ms")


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
}


def main(argv):
    if len(argv) not in (4, 5) or argv[1] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    scenario, saver, program = argv[1], argv[2], argv[3]
    frame_dump = argv[4] if len(argv) == 5 else None
    run, kind = SCENARIOS[scenario]
    tools = {"sway": ["sway", "swaymsg", "grim", "wtype", "swayidle", "weston-fullscreen"],
             "weston": ["weston"], "mutter": ["mutter", "dbus-run-session"]}[kind] + (["setpriv"] if os.getuid() == 0 else [])
    tools += ["Xwayland"] if scenario.startswith("xwayland") else []
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed", file=sys.stderr)
        return SKIPPED
    try:
        with Compositor(program, kind, xwayland=scenario.startswith("xwayland")) as session:
            run(session, saver, frame_dump)
    except Failure as failure:
        print(f"FAIL: {saver} {scenario}: {failure}", file=sys.stderr)
        return 1
    print(f"ok: {saver} {scenario}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
