#!/usr/bin/env python3
"""End-to-end runs of one native saver as an xscreensaver hack, on a private X server.

    xscreensaver_e2e.py SCENARIO PROGRAM-NAME PROGRAM-PATH [FRAME-DUMP]

Scenarios:
  in-xscreensaver  the real xscreensaver, run as an unprivileged user with a home of the test's
                   own, starts the program with /s: it draws in the window xscreensaver made,
                   has no top-level window of its own, and a key ends it without a trace; told
                   to select it again, xscreensaver ends it by SIGTERM and logs that as normal
  random-mode      the same in xscreensaver's random mode, with the desktop notes' programs: lines as
                   they stand and the programs on PATH (give the other two programs' paths after
                   this one's): one of them starts and draws; each --help gives its line
  settings-options xscreensaver-settings, given the description files' folder (after the program's
                   path), reads the program's file and makes a widget of each option in it, with
                   its range: a command line setting each is made again from the widgets
  preview          the program given a small window of another client: it draws only inside it,
                   as on a screen of that size; the input stays that client's; SIGTERM ends it,
                   and so does the end of that window
  preview-resize   the preview window made larger and then smaller: the saver's window inside it
                   follows, and the saver draws as a fresh start at the new size does (for
                   KOPARU2, one of the frames that FRAME-DUMP, the program's frame_dump tool,
                   computes on the headless back end at that size)
  host-gone-early  20 runs whose host window is destroyed the moment their own window appears in
                   it, before they are done starting: each ends, saying nothing, with exit code 0
  root-drawing     -root: the program draws on the root window itself, with no window of its own,
                   below the windows of other clients; KOPARU2's frames are those that
                   FRAME-DUMP computes for the screen; a key is not its input; SIGTERM ends it,
                   and the root window shows its own background again
  no-window        XSCREENSAVER_WINDOW naming no window, a window that is gone, or an InputOnly
                   window: one line on standard error, exit code 0, nothing written;
                   configuration mode ignores it
  window-id        the window named by -window-id (hexadecimal) or --window-id= (decimal) instead
                   of the variable: the program draws only inside it; one naming no window is one
                   line and exit code 0
  root             -root: a save run drawn on the root window, which input does not end; with
                   XSCREENSAVER_WINDOW set, that window instead
  switches-in-xscreensaver
                   the real xscreensaver runs the program with each line of xscreensaver's switches
                   for every hack (-fps, -display, -visual, -install, -mono, -window, -root): it
                   draws in xscreensaver's window, the frame rate in its corner where -fps asks
"""

import os
import pwd
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree
import zlib

from Xlib import X, error as xerror
from Xlib.ext import res

import run_e2e
from command_line_e2e import options_of_help
from run_e2e import Failure, blanked, crop, wait_until

UNPRIVILEGED = ("nobody", "nogroup")
PREVIEW = (170, 130, 320, 200)  # x, y, width, height: small, and not at the origin
WHITE = (255, 255, 255)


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
        self.programs = set()
        self.program = self.add(program, name)
        self.home = os.path.join(self.folder, "home")
        os.mkdir(self.home, 0o755)
        if self.root:
            user = pwd.getpwnam(UNPRIVILEGED[0])
            os.chown(self.home, user.pw_uid, user.pw_gid)

    def add(self, program, name):
        """A copy of another program in the folder, where the other user can run it."""
        copy = os.path.join(self.folder, name)
        shutil.copy(program, copy)
        os.chmod(copy, 0o755)
        self.programs.add(copy)
        return copy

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


def processes_of(paths):
    """The ids of the live processes that run one of the programs at `paths`, each with its path."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            program = os.readlink(f"/proc/{entry}/exe")
            with open(f"/proc/{entry}/stat", "rb") as f:
                zombie = f.read().rsplit(b")", 1)[1].split()[0] == b"Z"
        except OSError:
            continue
        if program in paths and not zombie:
            found.append((int(entry), program))
    return found


def run_in_xscreensaver(session, hack, settings, restart=False, check=None):
    """The real xscreensaver, as the hack's user, with `settings` in its ~/.xscreensaver (no lock,
    no fading, no splash screen), activated: it starts one of the hack's programs, which draws in
    xscreensaver's window, has no top-level window of its own, and ends without a trace after a
    key. With `restart`, xscreensaver is first told to select its first program again, and logs
    the end of the run it ends for that as normal. `check`, if given, checks its frames in place
    of the saver's own check. The name of the program it started."""
    daemon = None
    log = open(os.path.join(hack.folder, "xscreensaver.log"), "w+")
    try:
        with open(os.path.join(hack.home, ".xscreensaver"), "w") as file:
            file.write("lock: False\nfade: False\nunfade: False\nsplash: False\ndpmsEnabled: False\n"
                       "timeout: 1:00:00\n" + settings)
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

        def start_drawn(earlier=None):
            def hack_started():
                found = [f for f in processes_of(hack.programs) if f[0] != earlier]
                return (found[0] if len(found) == 1 else None), f"processes of the programs: {found}"
            pid, program = wait_until(f"xscreensaver to start one of {sorted(hack.programs)}", hack_started)
            name = os.path.basename(program)
            host = int(environment_of(pid).get("XSCREENSAVER_WINDOW", "0"), 0)
            if not host:
                raise Failure(f"xscreensaver started {name} without XSCREENSAVER_WINDOW")

            def drawn():
                if pid not in (p for p, _ in processes_of(hack.programs)):
                    raise Failure(f"{name} ended before it drew")
                return (check or run_e2e.SAVERS[name]["frame"])(session.screen(str(host)))
            image = wait_until(f"{name}'s animation in xscreensaver's window {host:#x}", drawn)
            expect_windows_inside(session, pid, host)
            return pid, name, image
        pid, name, image = start_drawn()
        session.save_screenshot(image, f"{name}-in-xscreensaver.png")
        if restart:
            # xscreensaver ends the hack it runs with SIGTERM and starts the one selected: it logs
            # the first one's end as normal only when that signal ended it.
            if command("-select", "1").returncode != 0:
                raise Failure("xscreensaver-command -select 1 failed")

            def end_logged():
                log.seek(0)
                lines = [line for line in log.read().splitlines() if f"child pid {pid} " in line]
                return (lines[0] if lines else None), "xscreensaver has not logged the hack's end"
            logged = wait_until(f"xscreensaver to log the end of {name}", end_logged)
            if "exited normally with SIGTERM" not in logged:
                raise Failure(f"xscreensaver logged the hack's end as: {logged!r}")
            pid, name, _ = start_drawn(earlier=pid)

        def running():
            return pid in (p for p, _ in processes_of(hack.programs))

        # xscreensaver takes a key and ends the hack. It lets the first moment after activation pass
        # (a letter each second, then, until it takes one), and a modifier alone.
        next_key = [0.0]

        def ended():
            if time.monotonic() >= next_key[0]:
                session.xdotool("key", "a")
                next_key[0] = time.monotonic() + 1.0
            return (True if not running() else None), "it is still running"
        wait_until(f"{name} to end after a key", ended)
        if os.path.exists(hack.profile()):
            raise Failure(f"the run in xscreensaver wrote control.ini: {open(hack.profile(), 'rb').read()!r}")
        log.seek(0)
        printed = log.read()
        said = [line for line in printed.splitlines() if line.startswith(name + ":")]
        reports = sanitizer_reports(printed)
        if said or reports:
            raise Failure(f"{name} said under xscreensaver: {(said + reports)[:5]}")
        return name
    except Failure as failure:
        log.seek(0)
        raise Failure(f"{failure}\nxscreensaver printed:\n{log.read()[-3000:]}")
    finally:
        if daemon is not None and daemon.poll() is None:
            daemon.terminate()
            daemon.wait()
        log.close()


def scenario_in_xscreensaver(session, saver):
    # The program's entry by its full path, in the mode that runs one chosen program.
    hack = Unprivileged(session.program, session.name)
    try:
        run_in_xscreensaver(session, hack, "mode: one\nselected: 0\n"
                            f"programs: \\\n    \"{session.name}\"  {hack.program} /s  \\n\\\n\n", restart=True)
    finally:
        hack.remove()


def scenario_hack_switches(session, saver):
    # Each line of switches as a programs: entry: the saver runs in xscreensaver's window, as with
    # -s alone, and never shows its dialog (run_in_xscreensaver finds no window of its own).
    hack = Unprivileged(session.program, session.name)
    try:
        for line in run_e2e.HACK_SWITCHES:
            arguments = run_e2e.hack_switches(line, session.env["DISPLAY"])
            run_in_xscreensaver(session, hack, "mode: one\nselected: 0\n"
                                f"programs: \\\n    \"{session.name}\"  {hack.program} {' '.join(arguments)}  \\n\\\n\n",
                                check=run_e2e.saver_check(saver, arguments))
            print(f"in xscreensaver: {session.name} {' '.join(arguments)}")
    finally:
        hack.remove()


DESKTOP_NOTES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "desktop.md")


def readme_programs_list():
    """The programs: list of ~/.xscreensaver as the desktop notes' section on xscreensaver gives it, and
    the program named on each of its lines."""
    with open(DESKTOP_NOTES, encoding="utf-8") as f:
        section = f.read().split("\n## In xscreensaver\n", 1)[-1].split("\n## ", 1)[0]
    match = re.search(r"^    programs: +\\\n((?:    .*\\n\\\n)+)", section, re.M)
    if not match:
        raise Failure("docs/desktop.md's section on xscreensaver has no programs: list")
    lines = [line[4:] for line in match.group(0).splitlines()]
    named = [re.fullmatch(r' *"(\w+)" +(\w+) -s +\\n\\', line) for line in lines[1:]]
    if not all(named) or any(m.group(1) != m.group(2) for m in named):
        raise Failure(f"docs/desktop.md's programs: lines are not each a name and that program on PATH with -s: {lines}")
    return "\n".join(lines) + "\n", [m.group(1) for m in named]


APP_DEFAULTS = "/etc/X11/app-defaults/XScreenSaver"


def system_hacks():
    """The entries of xscreensaver's own programs: list, each without the "-" that disables it."""
    with open(APP_DEFAULTS, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    start = next((n for n, line in enumerate(lines) if line.startswith("*programs:")), None)
    if start is None:
        raise Failure(f"{APP_DEFAULTS} has no programs: list")
    value = []
    for line in lines[start:]:
        value.append(line[:-1] if line.endswith("\\") else line)
        if not line.endswith("\\"):
            break
    entries = "".join(value)[len("*programs:"):].split("\\n")
    return [entry.strip().lstrip("-").strip() for entry in entries if entry.strip()]


def scenario_random_mode(session, saver, *others):
    # The desktop notes' lines as they stand, each program by its bare name on PATH, in xscreensaver's
    # default mode, which picks one of the enabled programs at random: here only ours.
    text, names = readme_programs_list()
    programs = {os.path.basename(path): path for path in (session.program, *others)}
    if sorted(names) != sorted(run_e2e.SAVERS) or sorted(programs) != sorted(names):
        raise Failure(f"docs/desktop.md lists {names}; the test has {sorted(programs)}")
    # Each program's --help gives the very line of the desktop notes.
    for name, path in programs.items():
        usage = subprocess.run([path, "--help"], capture_output=True, timeout=30).stdout.decode()
        line = next(line for line in text.splitlines() if f'"{name}"' in line)
        if " ".join(line.split()) not in " ".join(usage.split()):
            raise Failure(f"{name} --help does not give docs/desktop.md's line {line.strip()!r}")
    hack = Unprivileged(session.program, session.name)
    try:
        for name, path in programs.items():
            hack.add(path, name)
        session.env["PATH"] = hack.folder + os.pathsep + session.env.get("PATH", "/usr/bin:/bin")
        # xscreensaver adds to the list every hack of its own that the list lacks, enabled, as it
        # finds them in its app-defaults: the list has them all, disabled, as xscreensaver-settings
        # leaves it when only ours are ticked.
        disabled = "".join(f"  - {entry}  \\n\\\n" for entry in system_hacks())
        listed = text.rstrip("\n") + "\n" + disabled + "\n"
        started = run_in_xscreensaver(session, hack, "mode: random\n" + listed)
        print(f"xscreensaver's random mode started {started}")
    finally:
        hack.remove()


SYSTEM_CONFIG = "/usr/share/xscreensaver/config"  # the one folder xscreensaver-settings reads


def private_mounts():
    """How to run a command in a mount namespace of its own: as root plainly, otherwise as root of a
    user namespace. None when the system allows neither."""
    command = ["unshare", "-m", "--propagation", "private"] + ([] if os.getuid() == 0 else ["-r"])
    try:
        works = subprocess.run(command + ["true"], capture_output=True, timeout=30).returncode == 0
    except OSError:
        works = False
    return command if works else None


def settings_trial(config, listed):
    """A command line that sets every option of the description file `config`, and the command line
    that xscreensaver-settings makes from its widgets after reading it. Each widget's range lies
    within the program's own (`listed` by its --help), with the program's default: a value beyond
    the widget's top is brought to its top, a default is left out, any other value stays as it was."""
    root = ElementTree.parse(config).getroot()
    given, made = [], []
    beyond_top = True
    for number in root.iter("number"):
        switch = number.get("arg").replace(" %", "")
        if number.get("id") not in listed:
            raise Failure(f"{config} offers {switch}, which --help does not list: {listed}")
        whole_low, whole_high, whole_default = listed[number.get("id")]
        low, high, default = (int(number.get(key)) for key in ("low", "high", "default"))
        if not whole_low <= low < high <= whole_high or default != whole_default:
            raise Failure(f"{config}: {switch} slides over [{low}, {high}] with default {default}, outside "
                          f"the program's [{whole_low}, {whole_high}] or off its default {whole_default}")
        if high < whole_high and beyond_top:
            given += [switch, str(high + 1)]
            made += [switch, str(high)]
            beyond_top = False
        else:
            other = default + 1 if default < high else default - 1
            given += [switch, str(other)]
            made += [switch, str(other)]
    return given, made


def scenario_settings_options(session, saver, config_folder):
    # xscreensaver-settings reads the program's description file (in a mount namespace of the
    # test's own, over the system's folder) and makes its widgets from it: given a command line
    # that sets each option, it finds a widget for every one, with the program's ranges.
    mounts = private_mounts()
    lower = session.name.lower()
    config = os.path.join(config_folder, f"{lower}.xml")
    usage = subprocess.run([session.program, "--help"], capture_output=True, timeout=30).stdout.decode()
    given, made = settings_trial(config, options_of_help(usage))
    hack = Unprivileged(session.program, session.name)
    log = open(os.path.join(hack.folder, "settings.log"), "w+")
    settings = None
    try:
        folder = os.path.join(hack.folder, "config")
        os.mkdir(folder, 0o755)
        shutil.copy(config, folder)
        os.chmod(os.path.join(folder, f"{lower}.xml"), 0o644)
        line = " ".join([session.name, "-s", *given])
        with open(os.path.join(hack.home, ".xscreensaver"), "w") as file:
            file.write(f"mode: one\nselected: 0\nprograms: \\\n    \"{session.name}\"  {line}  \\n\\\n\n")
        os.chmod(os.path.join(hack.home, ".xscreensaver"), 0o644)
        env = hack.environment(session.env)
        env["PATH"] = hack.folder + os.pathsep + env.get("PATH", "/usr/bin:/bin")
        settings = subprocess.Popen(
            mounts + ["sh", "-c", f'mount --bind "$0" {SYSTEM_CONFIG} && exec "$@"', folder,
                      *hack.command("xscreensaver-settings", "--debug")],
            env=env, cwd=hack.folder, stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        wanted = " ".join([session.name, "-s", *made])

        def rebuilt():
            if settings.poll() is not None:
                raise Failure(f"xscreensaver-settings exited with {settings.returncode}")
            log.seek(0)
            printed = log.read()
            problems = [text for text in printed.splitlines()
                        if "WARNING" in text or "switch" in text or "does not exist" in text]
            if problems:
                raise Failure(f"xscreensaver-settings read {lower}.xml with complaints: {problems[:5]}")
            read = f"reading {SYSTEM_CONFIG}/{lower}.xml" in printed
            return (True if read and f'scheduling preview "{wanted}"' in printed else None), \
                f"no preview of {wanted!r} scheduled"
        wait_until(f"xscreensaver-settings to make {wanted!r} from its widgets", rebuilt)
    except Failure as failure:
        log.seek(0)
        raise Failure(f"{failure}\nxscreensaver-settings printed:\n{log.read()[-3000:]}")
    finally:
        if settings is not None and settings.poll() is None:
            os.killpg(settings.pid, signal.SIGTERM)
            settings.wait()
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
    session.expect_exit(process, -signal.SIGTERM, "SIGTERM in the preview window")

    # A preview window that goes away takes the saver's window inside it, and ends the run.
    process = session.start("/s")
    wait_until("a square in the preview window again", square_of_at_least(60))
    preview.destroy()
    x.sync()
    session.expect_exit(process, 0, "the end of its preview window")
    if run_e2e.read_profile(session) is not None:
        raise Failure(f"the preview run wrote control.ini: {run_e2e.read_profile(session)!r}")


RESIZES = ((480, 360), (200, 150))  # larger, then smaller than PREVIEW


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
    expected = run_e2e.headless_frames(frame_dump, width, height, ticks(width, height))() if ticks and frame_dump else None
    wait_until(f"the saver's frames in the preview window of {width} x {height}", drawn_at((width, height), expected))
    for size in RESIZES:
        expected = run_e2e.headless_frames(frame_dump, *size, ticks(*size))() if ticks and frame_dump else None
        preview.configure(width=size[0], height=size[1])
        x.sync()
        image = wait_until(f"the saver's window and frames to follow the preview window to {size[0]} x {size[1]}",
                           drawn_at(size, expected))
        session.save_screenshot(image, f"{session.name}-preview-{size[0]}x{size[1]}.png")
        session.wait_for_new_frames(process, 2, f"the preview window resized to {size[0]} x {size[1]}")
    process.send_signal(signal.SIGTERM)
    session.expect_exit(process, -signal.SIGTERM, "SIGTERM in the resized preview window")


def scenario_host_gone_early(session, saver):
    """Host windows destroyed as soon as the program's window appears in them, while it starts."""
    x = session.x_server()
    for run in range(20):
        host = make_preview(session)
        # The server tells of the child's making at once: the host goes in the same instant.
        host.change_attributes(event_mask=X.SubstructureNotifyMask)
        x.sync()
        session.env["XSCREENSAVER_WINDOW"] = hex(host.id)
        process = session.start("/s")

        def child_made():
            session.expect_running(process, f"run {run + 1}, before its window was made")
            select.select([x.fileno()], [], [], run_e2e.POLL)
            while x.pending_events():
                event = x.next_event()
                if event.type == X.CreateNotify and event.parent.id == host.id:
                    return True, ""
            return None, "no window made inside the host yet"
        wait_until(f"a window inside host window {host.id:#x} in run {run + 1}", child_made)
        host.destroy()
        x.sync()
        session.expect_exit(process, 0, f"its host window went while it started, in run {run + 1}")
    if run_e2e.read_profile(session) is not None:
        raise Failure(f"a run whose window went wrote control.ini: {run_e2e.read_profile(session)!r}")


def scenario_root_drawing(session, saver, frame_dump=None):
    x = session.x_server()
    screen = x.screen()
    session.xdotool("mousemove", "400", "300")
    process = session.start("-root")
    computing = run_e2e.headless_frames(frame_dump, screen.width_in_pixels, screen.height_in_pixels,
                                screen.width_in_pixels // 2 + 10) if frame_dump else None
    # The program starts meanwhile; its frames are looked up once they are known.
    expected = computing() if computing is not None else None

    def on_root():
        session.expect_running(process, "the wait for its frames on the root window")
        image = session.screen()
        if expected is not None and zlib.crc32(image.rgb) not in expected:
            return None, "the root window shows no frame of a fresh run on the screen"
        return run_e2e.zoom_frame(image, smallest=60)
    wait_until("frames on the root window", on_root)
    if windows_of(session, process.pid):
        raise Failure(f"{session.name} -root made windows: {windows_of(session, process.pid)}")

    # Another client's window stays above the drawing.
    corner = (0, 0, 120, 90)
    window = screen.root.create_window(*corner, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
                                       background_pixel=screen.white_pixel, override_redirect=True)
    window.map()
    x.sync()
    session.wait_for_new_frames(process, 2, "another client's window mapped over the root")

    def below_it():
        image = session.screen()
        covered = crop(image, *corner).colours()
        if set(covered) != {WHITE}:
            return None, f"the window above the root shows {sorted(covered)[:5]}"
        return run_e2e.zoom_frame(blanked(image, corner), smallest=60)
    wait_until("frames below another client's window", below_it)

    # The keyboard is not ours: a key leaves it drawing.
    session.xdotool("key", "a")
    session.wait_for_new_frames(process, 2, "a key while drawing on the root window")
    process.send_signal(signal.SIGTERM)
    session.expect_exit(process, -signal.SIGTERM, "SIGTERM on the root window")
    # It leaves the root window as it found it: the server's white background (-wr).
    colours = session.screen().colours()
    if set(colours) != {WHITE}:
        raise Failure(f"after the run the root window shows {sorted(colours)[:5]}, not its white background")
    if run_e2e.read_profile(session) is not None:
        raise Failure(f"the run on the root window wrote control.ini: {run_e2e.read_profile(session)!r}")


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
        session.expect_exit(process, -signal.SIGTERM, f"SIGTERM to {arguments}")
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
    session.expect_exit(process, -signal.SIGTERM, "SIGTERM to -root")
    # In xscreensaver's window, as its hacks do, -root gives way to XSCREENSAVER_WINDOW.
    preview = make_preview(session)
    session.env["XSCREENSAVER_WINDOW"] = hex(preview.id)
    process = session.start("--root")
    wait_until("a square in the preview window after --root", square_in_preview(session, process, 60))
    process.send_signal(signal.SIGTERM)
    session.expect_exit(process, -signal.SIGTERM, "SIGTERM to --root in xscreensaver's window")
    if run_e2e.read_profile(session) is not None:
        raise Failure(f"a run on the root window wrote control.ini: {run_e2e.read_profile(session)!r}")


SCENARIOS = {
    "switches-in-xscreensaver": scenario_hack_switches,
    "window-id": scenario_window_id,
    "root": scenario_root,
    "in-xscreensaver": scenario_in_xscreensaver,
    "random-mode": scenario_random_mode,
    "settings-options": scenario_settings_options,
    "preview": scenario_preview,
    "preview-resize": scenario_preview_resize,
    "root-drawing": scenario_root_drawing,
    "no-window": scenario_no_window,
    "host-gone-early": scenario_host_gone_early,
}


def main(argv):
    if len(argv) not in (4, 5, 6) or argv[1] not in SCENARIOS or argv[2] not in run_e2e.SAVERS:
        print(__doc__, file=sys.stderr)
        return 2
    scenario = argv[1]
    tools = ["Xvfb", "xdotool", "import"]
    daemon = scenario in ("in-xscreensaver", "random-mode", "settings-options", "switches-in-xscreensaver")
    if daemon:
        tools += ["xscreensaver", "xscreensaver-command"] + (["setpriv"] if os.getuid() == 0 else [])
    scenarios = dict(SCENARIOS)
    if len(argv) == 5:
        scenarios["preview-resize"] = lambda session, saver: scenario_preview_resize(session, saver, argv[4])
        scenarios["root-drawing"] = lambda session, saver: scenario_root_drawing(session, saver, argv[4])
    # The other programs of the family, for random-mode; the description files, for settings-options.
    scenarios["random-mode"] = lambda session, saver: scenario_random_mode(session, saver, *argv[4:])
    scenarios["settings-options"] = lambda session, saver: scenario_settings_options(session, saver, *argv[4:])
    if scenario == "settings-options":
        tools += ["xscreensaver-settings"] + (["setpriv"] if os.getuid() == 0 else [])
        if private_mounts() is None:
            print("skipped: this system gives no mount namespace, to show xscreensaver-settings our file in",
                  file=sys.stderr)
            return run_e2e.SKIPPED
    return run_e2e.run(scenarios, scenario, argv[2], argv[3], tools, open_to_all=daemon)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
