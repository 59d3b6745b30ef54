#!/usr/bin/env python3
"""End-to-end runs of one native saver as an xscreensaver hack, on a private X server.

    xscreensaver_e2e.py SCENARIO PROGRAM-NAME PROGRAM-PATH [FRAME-DUMP]

Scenarios:
  in-xscreensaver  the real xscreensaver, run as an unprivileged user with a home of the test's
                   own, starts the program with /s: it draws in the window xscreensaver made,
                   has no top-level window of its own, and a key ends it without a trace
  preview          the program given a small window of another client: it draws only inside it,
                   as on a screen of that size; the input stays that client's; SIGTERM ends it,
                   and so does the end of that window
  preview-resize   the preview window made larger and then smaller: the saver's window inside it
                   follows, and the saver draws as a fresh start at the new size does (for
                   KOPARU2, one of the frames that FRAME-DUMP, the program's frame_dump tool,
                   computes on the headless back end at that size)
  no-window        XSCREENSAVER_WINDOW naming no window, a window that is gone, or an InputOnly
                   window: one line on standard error, exit code 0, nothing written;
                   configuration mode ignores it
  window-id        the window named by -window-id (hexadecimal) or --window-id= (decimal) instead
                   of the variable: the program draws only inside it; one naming no window is one
                   line and exit code 0
  root             -root: a save run drawn on the root window, which input does not end; with
                   XSCREENSAVER_WINDOW set, that window instead
"""

import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zlib

from Xlib import X, error as xerror
from Xlib.ext import res

import run_e2e
from run_e2e import Failure, Image, wait_until

UNPRIVILEGED = ("nobody", "nogroup")
PREVIEW = (170, 130, 320, 200)  # x, y, width, height: small, and not at the origin
WHITE = (255, 255, 255)


def crop(image, left, top, width, height):
    stride = image.width * 3
    rows = [image.rgb[(top + y) * stride + left * 3:(top + y) * stride + (left + width) * 3] for y in range(height)]
    return Image(width, height, b"".join(rows))


def pixels_outside(image, rect):
    """The colours of every pixel outside `rect` (x, y, width, height)."""
    x0, y0, width, height = rect
    seen = set()
    stride = image.width * 3
    for y in range(image.height):
        row = image.rgb[y * stride:(y + 1) * stride]
        spans = [(0, image.width)] if not y0 <= y < y0 + height else [(0, x0), (x0 + width, image.width)]
        for start, end in spans:
            part = row[start * 3:end * 3]
            seen.update(zip(part[0::3], part[1::3], part[2::3]))
    return seen


def processes_running(path):
    """The ids of the processes whose program is `path` (their first argument)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                arguments = f.read().split(b"\0")
            with open(f"/proc/{entry}/stat", "rb") as f:
                zombie = f.read().rsplit(b")", 1)[1].split()[0] == b"Z"
        except OSError:
            continue
        if arguments and arguments[0] == os.fsencode(path) and not zombie:
            found.append(int(entry))
    return found


def environment_of(pid):
    with open(f"/proc/{pid}/environ", "rb") as f:
        pairs = [item.split(b"=", 1) for item in f.read().split(b"\0") if b"=" in item]
    return {key.decode(): value.decode("utf-8", "replace") for key, value in pairs}


def windows_of(session, pid):
    """Every window of the tree that a client of process `pid` made, each with its parent."""
    x = session.x_server()
    found = []

    def walk(window):
        try:
            tree = window.query_tree()
        except xerror.XError:
            return  # gone while we looked
        for child in tree.children:
            owner = x.res_query_client_ids([{"client": child.id, "mask": res.LocalClientPIDMask}])
            if any(pid in item.value for item in owner.ids):
                found.append((child.id, window.id))
            walk(child)
    walk(x.screen().root)
    return found


def expect_windows_inside(session, pid, host):
    """The program's windows are all inside `host`, and there is at least one."""
    root = session.x_server().screen().root.id
    ours = windows_of(session, pid)
    top_level = [hex(w) for w, parent in ours if parent == root]
    if top_level:
        raise Failure(f"{session.name} has top-level windows of its own: {top_level}")
    if not any(parent == host for _, parent in ours):
        raise Failure(f"{session.name} has no window inside window {host:#x}: it has {ours}")


def sanitizer_reports(text):
    return [line for line in text.splitlines() if "Sanitizer" in line or "runtime error" in line]


class Unprivileged:
    """A folder that another user can use, holding a copy of the program; and how to run as that user.

    xscreensaver runs no hack as root, so a root test runs it as `nobody`; the build folder may lie
    where that user cannot reach, so the program is copied out, as is any sanitizer suppression file.
    """

    def __init__(self, program, name):
        self.root = os.getuid() == 0
        parent = tempfile.gettempdir()
        while self.root and parent != os.path.dirname(parent):
            if not os.stat(parent).st_mode & 0o001:
                raise Failure(f"{parent} cannot be entered by other users: set TMPDIR to a folder they can")
            parent = os.path.dirname(parent)
        self.folder = tempfile.mkdtemp(prefix="koparu-xss-")
        os.chmod(self.folder, 0o755)
        self.program = os.path.join(self.folder, name)
        shutil.copy(program, self.program)
        os.chmod(self.program, 0o755)
        self.home = os.path.join(self.folder, "home")
        os.mkdir(self.home, 0o755)
        if self.root:
            user = pwd.getpwnam(UNPRIVILEGED[0])
            os.chown(self.home, user.pw_uid, user.pw_gid)

    def environment(self, base):
        env = {key: value for key, value in base.items()
               if key in ("PATH", "DISPLAY", "LANG", "LC_ALL") or key.endswith("SAN_OPTIONS") or key.startswith("SDL_")}
        env.update(HOME=self.home)
        options = env.get("LSAN_OPTIONS", "")
        match = re.search(r"suppressions=([^:]+)", options)
        if match:
            copy = os.path.join(self.folder, "lsan.supp")
            shutil.copy(match.group(1), copy)
            os.chmod(copy, 0o644)
            env["LSAN_OPTIONS"] = options.replace(match.group(0), "suppressions=" + copy)
        return env

    def command(self, *arguments):
        if not self.root:
            return list(arguments)
        return ["setpriv", f"--reuid={UNPRIVILEGED[0]}", f"--regid={UNPRIVILEGED[1]}", "--clear-groups",
                *arguments]

    def profile(self):
        return os.path.join(self.home, ".config", "koparu", "control.ini")

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


def scenario_in_xscreensaver(session, saver):
    hack = Unprivileged(session.program, session.name)
    daemon = None
    log = open(os.path.join(hack.folder, "xscreensaver.log"), "w+")
    try:
        # The program's entry as the README gives it; no lock, no fading, no splash screen.
        with open(os.path.join(hack.home, ".xscreensaver"), "w") as settings:
            settings.write("mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\nsplash: False\n"
                           "dpmsEnabled: False\ntimeout: 1:00:00\n"
                           f"programs: \\\n    \"{session.name}\"  {hack.program} /s  \\n\\\n\n")
        os.chmod(os.path.join(hack.home, ".xscreensaver"), 0o644)
        env = hack.environment(session.env)
        daemon = subprocess.Popen(hack.command("xscreensaver", "-no-splash", "-verbose"), env=env, cwd=hack.folder,
                                  stdin=subprocess.DEVNULL, stdout=log, stderr=log)

        def command(*arguments):
            return subprocess.run(hack.command("xscreensaver-command", *arguments), env=env, cwd=hack.folder,
                                  capture_output=True)

        def daemon_ready():
            if daemon.poll() is not None:
                raise Failure(f"xscreensaver exited with {daemon.returncode}")
            return (True if command("-version").returncode == 0 else None), "xscreensaver does not answer"
        wait_until("xscreensaver to run", daemon_ready)
        if command("-activate").returncode != 0:
            raise Failure("xscreensaver-command -activate failed")

        def hack_started():
            found = processes_running(hack.program)
            return (found[0] if len(found) == 1 else None), f"processes of the program: {found}"
        pid = wait_until(f"xscreensaver to start {session.name}", hack_started)
        host = int(environment_of(pid).get("XSCREENSAVER_WINDOW", "0"), 0)
        if not host:
            raise Failure(f"xscreensaver started {session.name} without XSCREENSAVER_WINDOW")

        def drawn():
            if pid not in processes_running(hack.program):
                raise Failure(f"{session.name} ended before it drew")
            return saver["frame"](session.screen(str(host)))
        image = wait_until(f"{session.name}'s animation in xscreensaver's window {host:#x}", drawn)
        session.save_screenshot(image, f"{session.name}-in-xscreensaver.png")
        expect_windows_inside(session, pid, host)

        # xscreensaver takes a key and ends the hack. It lets the first moment after activation pass
        # (a letter each second, then, until it takes one), and a modifier alone.
        next_key = [0.0]

        def ended():
            if time.monotonic() >= next_key[0]:
                session.xdotool("key", "a")
                next_key[0] = time.monotonic() + 1.0
            return (True if pid not in processes_running(hack.program) else None), "it is still running"
        wait_until(f"{session.name} to end after a key", ended)
        if os.path.exists(hack.profile()):
            raise Failure(f"the run in xscreensaver wrote control.ini: {open(hack.profile(), 'rb').read()!r}")
        log.seek(0)
        printed = log.read()
        said = [line for line in printed.splitlines() if line.startswith(session.name + ":")]
        reports = sanitizer_reports(printed)
        if said or reports:
            raise Failure(f"{session.name} said under xscreensaver: {(said + reports)[:5]}")
    except Failure as failure:
        log.seek(0)
        raise Failure(f"{failure}\nxscreensaver printed:\n{log.read()[-3000:]}")
    finally:
        if daemon is not None and daemon.poll() is None:
            daemon.terminate()
            daemon.wait()
        log.close()
        hack.remove()


def make_preview(session):
    """A window of the test's own client at PREVIEW, mapped, that hears of clicks on it."""
    x = session.x_server()
    screen = x.screen()
    left, top, width, height = PREVIEW
    window = screen.root.create_window(left, top, width, height, 0, screen.root_depth, X.InputOutput,
                                       X.CopyFromParent, background_pixel=screen.white_pixel,
                                       override_redirect=True, event_mask=X.ButtonPressMask | X.KeyPressMask)
    window.map()
    x.sync()
    return window


def square_in_preview(session, process, side):
    """A probe for KOPARU2's square of at least `side` pixels in the preview window, and nothing
    drawn outside that window."""
    def probe():
        session.expect_running(process, "the wait for its frames in the preview window")
        image = session.screen()
        outside = pixels_outside(image, PREVIEW) - {WHITE}
        if outside:
            raise Failure(f"{session.name} drew outside the preview window: {sorted(outside)[:5]}")
        return run_e2e.zoom_frame(crop(image, *PREVIEW), smallest=side)
    return probe


def scenario_preview(session, saver):
    preview = make_preview(session)
    left, top, width, height = PREVIEW
    session.xdotool("mousemove", str(left + 40), str(top + 30))
    session.env["XSCREENSAVER_WINDOW"] = hex(preview.id)
    process = session.start("/s")

    def square_of_at_least(side):
        return square_in_preview(session, process, side)
    # A square centred in the window, and later one as tall as the window, clipped to it.
    wait_until("a square centred in the preview window", square_of_at_least(60))
    wait_until("a square as tall as the preview window", square_of_at_least(height))
    session.save_screenshot(session.screen(), f"{session.name}-preview.png")
    expect_windows_inside(session, process.pid, preview.id)

    # A click on the preview is its client's: the saver neither ends nor moves the pointer.
    x = session.x_server()
    while x.pending_events():
        x.next_event()
    session.xdotool("click", "1")
    session.wait_for_new_frames(process, 2, "a click on the preview window")

    def click_heard():
        while x.pending_events():
            event = x.next_event()
            if event.type == X.ButtonPress and event.window.id == preview.id:
                return True, ""
        return None, "the preview's client has not heard of the click"
    wait_until("the preview's client to get the click", click_heard)
    location = session.xdotool("getmouselocation")
    if not location.startswith(f"x:{left + 40} y:{top + 30} "):
        raise Failure(f"the pointer moved from ({left + 40}, {top + 30}): {location.strip()}")

    process.send_signal(signal.SIGTERM)
    session.expect_exit(process, 0, "SIGTERM in the preview window")

    # A preview window that goes away takes the saver's window inside it, and ends the run.
    process = session.start("/s")
    wait_until("a square in the preview window again", square_of_at_least(60))
    preview.destroy()
    x.sync()
    session.expect_exit(process, 0, "the end of its preview window")
    if run_e2e.read_profile(session) is not None:
        raise Failure(f"the preview run wrote control.ini: {run_e2e.read_profile(session)!r}")


RESIZES = ((480, 360), (200, 150))  # larger, then smaller than PREVIEW


def headless_frames(frame_dump, width, height, ticks):
    """The CRC-32s of the frames that a fresh run at width x height draws in its first `ticks`."""
    result = subprocess.run([frame_dump, str(width), str(height), str(ticks)], capture_output=True,
                            timeout=run_e2e.TIMEOUT)
    if result.returncode != 0:
        raise Failure(f"{frame_dump} {width} {height} {ticks} exited with {result.returncode}")
    return {int(line.split()[1], 16) for line in result.stdout.decode().splitlines()}


def drawn_to_the_edges(image):
    """Sprite colours on black, with black in the last row and column: the saver's drawing, not the
    preview's white, reaches the window's edges (a field of a small screen is mostly sprites, so
    the share of black is not asked for)."""
    colours = image.colours()
    foreign = sorted(c for c in colours if c != run_e2e.BLACK and c not in run_e2e.SPRITE_COLOURS)
    if foreign:
        return None, f"colours the sprite does not have: {foreign[:5]}"
    if colours[run_e2e.DARK_BLUE] == 0:
        return None, "no sprite is drawn"
    last_row = crop(image, 0, image.height - 1, image.width, 1).colours()
    last_column = crop(image, image.width - 1, 0, 1, image.height).colours()
    if run_e2e.BLACK not in last_row or run_e2e.BLACK not in last_column:
        return None, "the last row or column has no black"
    return image, ""


def scenario_preview_resize(session, saver, frame_dump=None):
    preview = make_preview(session)
    left, top, width, height = PREVIEW
    session.xdotool("mousemove", str(left + 40), str(top + 30))
    session.env["XSCREENSAVER_WINDOW"] = hex(preview.id)
    process = session.start("/s")
    x = session.x_server()

    def child_size():
        sizes = []
        for window, parent in windows_of(session, process.pid):
            if parent == preview.id:
                try:
                    geometry = x.create_resource_object("window", window).get_geometry()
                except xerror.XError:
                    continue  # gone while we looked
                sizes.append((geometry.x, geometry.y, geometry.width, geometry.height))
        return sizes

    def drawn_at(size, expected_frames):
        def probe():
            session.expect_running(process, f"the wait for its frames in the preview window at {size}")
            rect = (left, top) + size
            image = session.screen()
            outside = pixels_outside(image, rect) - {WHITE}
            if outside:
                raise Failure(f"{session.name} drew outside the preview window of {size}: {sorted(outside)[:5]}")
            children = child_size()
            if children != [(0, 0) + size]:
                return None, f"its windows in the preview are at {children}"
            inside = crop(image, *rect)
            if expected_frames is not None:
                if zlib.crc32(inside.rgb) not in expected_frames:
                    return None, "the preview shows no frame of a fresh run at that size"
                return inside, ""
            return drawn_to_the_edges(inside)
        return probe

    ticks = {"KOPARU2": lambda w, h: w // 2 + 10}.get(session.name)
    expected = headless_frames(frame_dump, width, height, ticks(width, height)) if ticks and frame_dump else None
    wait_until(f"the saver's frames in the preview window of {width} x {height}", drawn_at((width, height), expected))
    for size in RESIZES:
        expected = headless_frames(frame_dump, *size, ticks(*size)) if ticks and frame_dump else None
        preview.configure(width=size[0], height=size[1])
        x.sync()
        image = wait_until(f"the saver's window and frames to follow the preview window to {size[0]} x {size[1]}",
                           drawn_at(size, expected))
        session.save_screenshot(image, f"{session.name}-preview-{size[0]}x{size[1]}.png")
        session.wait_for_new_frames(process, 2, f"the preview window resized to {size[0]} x {size[1]}")
    process.send_signal(signal.SIGTERM)
    session.expect_exit(process, 0, "SIGTERM in the resized preview window")


def scenario_no_window(session, saver):
    x = session.x_server()
    gone = x.screen().root.create_window(0, 0, 10, 10, 0, x.screen().root_depth)
    gone.destroy()
    x.sync()
    # A window that is there, but that no window can be made in.
    input_only = x.screen().root.create_window(0, 0, 10, 10, 0, 0, X.InputOnly, X.CopyFromParent)
    input_only.map()
    x.sync()
    for value in ("0x", "none", "0", hex(gone.id), str(gone.id), hex(input_only.id)):
        env = dict(session.env, XSCREENSAVER_WINDOW=value)
        run_e2e.expect_no_display_line(session, "/s", env, 0, f"XSCREENSAVER_WINDOW={value} ", session.env["DISPLAY"])
    # A window named, but no X display to look for it on.
    env = {key: value for key, value in session.env.items() if key != "DISPLAY"}
    env.update(XSCREENSAVER_WINDOW=hex(gone.id), WAYLAND_DISPLAY="wayland-9")
    run_e2e.expect_no_display_line(session, "/s", env, 0, f"XSCREENSAVER_WINDOW={hex(gone.id)} ", "DISPLAY")
    # Configuration mode does not look at it: the dialog shows on the screen.
    session.env["XSCREENSAVER_WINDOW"] = hex(gone.id)
    process, dialog, _ = run_e2e.open_dialog(session)
    session.xdotool("key", "Escape")
    session.expect_exit(process, 1, "Esc in the dialog")
    if run_e2e.read_profile(session) is not None:
        raise Failure(f"a run without its window wrote control.ini: {run_e2e.read_profile(session)!r}")


def scenario_window_id(session, saver):
    preview = make_preview(session)
    gone = session.x_server().screen().root.create_window(0, 0, 10, 10, 0, session.x_server().screen().root_depth)
    gone.destroy()
    session.x_server().sync()
    # The id in hexadecimal after the mode, and in decimal alone (which asks for save mode); the
    # option wins over a variable that names another window.
    for arguments, variable in ((["/s", "-window-id", hex(preview.id)], None),
                                ([f"--window-id={preview.id}"], hex(gone.id))):
        if variable:
            session.env["XSCREENSAVER_WINDOW"] = variable
        process = session.start(arguments)
        wait_until(f"a square in the preview window after {arguments}", square_in_preview(session, process, 60))
        expect_windows_inside(session, process.pid, preview.id)
        process.send_signal(signal.SIGTERM)
        session.expect_exit(process, 0, f"SIGTERM to {arguments}")
    session.env.pop("XSCREENSAVER_WINDOW")
    # A window id that names no window: one line, exit 0, as the variable's.
    run_e2e.expect_no_display_line(session, ["-window-id", hex(gone.id)], session.env, 0,
                                   f"--window-id {hex(gone.id)} ", session.env["DISPLAY"])
    if run_e2e.read_profile(session) is not None:
        raise Failure(f"a run in a window given by id wrote control.ini: {run_e2e.read_profile(session)!r}")


def scenario_root(session, saver):
    # -root alone is a save run on the whole screen, drawn in the root window, and not ended by
    # input, which is the desktop's: SIGTERM ends it.
    process = session.start("-root")
    image = session.wait_for_frame(process, lambda image: saver["frame"](image), "a frame on the root window")
    session.xdotool("mousemove", "10", "10")
    session.wait_for_new_frames(process, 2, "the mouse moving over the root window")
    process.send_signal(signal.SIGTERM)
    session.expect_exit(process, 0, "SIGTERM to -root")
    # In xscreensaver's window, as its hacks do, -root gives way to XSCREENSAVER_WINDOW.
    preview = make_preview(session)
    session.env["XSCREENSAVER_WINDOW"] = hex(preview.id)
    process = session.start("--root")
    wait_until("a square in the preview window after --root", square_in_preview(session, process, 60))
    process.send_signal(signal.SIGTERM)
    session.expect_exit(process, 0, "SIGTERM to --root in xscreensaver's window")
    if run_e2e.read_profile(session) is not None:
        raise Failure(f"a run on the root window wrote control.ini: {run_e2e.read_profile(session)!r}")


SCENARIOS = {
    "window-id": scenario_window_id,
    "root": scenario_root,
    "in-xscreensaver": scenario_in_xscreensaver,
    "preview": scenario_preview,
    "preview-resize": scenario_preview_resize,
    "no-window": scenario_no_window,
}


def main(argv):
    if len(argv) not in (4, 5) or argv[1] not in SCENARIOS or argv[2] not in run_e2e.SAVERS:
        print(__doc__, file=sys.stderr)
        return 2
    scenario = argv[1]
    tools = ["Xvfb", "xdotool", "import"]
    if scenario == "in-xscreensaver":
        tools += ["xscreensaver", "xscreensaver-command"] + (["setpriv"] if os.getuid() == 0 else [])
    scenarios = dict(SCENARIOS)
    if len(argv) == 5:
        scenarios["preview-resize"] = lambda session, saver: scenario_preview_resize(session, saver, argv[4])
    return run_e2e.run(scenarios, scenario, argv[2], argv[3], tools, open_to_all=scenario == "in-xscreensaver")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
