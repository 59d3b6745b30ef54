#!/usr/bin/python3
"""End-to-end runs of one native saver program on a private X server.

    run_e2e.py SCENARIO PROGRAM-NAME PROGRAM-PATH

Every run starts its own Xvfb, gives the program a fresh home folder (so control.ini starts out
missing), drives it with xdotool and reads the screen with ImageMagick; what those tools cannot
do (a window manager's close request, the cursor's image) it asks the X server through
python-xlib. Every wait polls for a condition up to a deadline and then fails saying what never
happened. With KOPARU_SCREENSHOTS set to a folder, the frames and dialogs that passed their
checks are saved there as PNG, at most 640 pixels wide.

Scenarios:
  save-frames       the animation's frames over the whole screen, no cursor, a window manager's
                    close request refused; a 3-pixel mouse move leaves it running, 4 pixels end it
  save-key          a key press ends save mode with exit code 0
  hack-switches     each line of xscreensaver's switches for every hack (-fps, -display, -visual,
                    -install, -mono, -window, -root) runs the saver, never the dialog; -fps draws
                    the frame rate in the bottom-left corner; a key ends it (SIGTERM after -root)
  save-click        a click ends it, leaving the cursor nudged one right and one up
  configure-ok      the dialog, its About box on F1, typed values written on Enter, exit 1; then a
                    save run shows the new values at work
  configure-cancel  values typed and Esc pressed: nothing written, exit 1
  configure-close   values typed and the dialog closed by a window manager: nothing written, exit 1
  configure-refused the config home a regular file, so OK cannot write: a message box over the
                    dialog, which Enter closes; the dialog stays open, Esc ends it with exit 1,
                    and the file is as it was
  save-paced        (KOPARU2, given its frame_dump tool) a timer faster than the display refreshes
                    draws on the canvas between its copies: every frame on screen is one of the
                    headless run's, and the window was sent at most once per refresh
  save-signals      SIGTERM, SIGINT and SIGHUP each end save mode at once, the process ending by
                    that signal
  configure-signals SIGTERM, SIGINT and SIGHUP each end the dialog as Cancel does, the About box
                    open or not: nothing written, the process ending by that signal
  configure-hidpi   with Xft.dpi 192 in the display's resources, the dialog and its About box are
                    twice the size they are without it, in every measure; save mode still covers
                    the screen with its usual frames
  no-display        no display at all: save mode exits with 0, configuration mode with 1,
                    each says so in one line on standard error, and neither writes anything

and, for the program present_probe, the scenario
  present-dirty     what a window's surface holds reaches the screen only as far as it was marked
                    drawn since the last present
and, for the program mirror_probe, the scenario
  mirror-readback   drawing that the display server makes for the client, mixed with the client's
                    own: what the program reads back from its window and a bitmap equals what the
                    headless back end computes, and the screen shows the same
and, for the program stretch_probe, the scenario
  stretch-rows      a sprite stretched onto a canvas at many sizes and places, each copied to the
                    window and read back: every read equals the headless run's, the screen shows
                    the last, and the X server repeated rows of some of them
and, for the program view_probe, the scenario
  moving-view       a view moving over a canvas of sprites: after each step (moves, the program
                    reading its window back, an exposure, a resize, another client drawing on the
                    window, more sprites than are followed one by one) the window on screen shows
                    what the headless back end computes
  paced-view        the same view moved by a timer far faster than the display refreshes: the
                    screen ends at the headless run's last view, and the back end sent the window
                    at most once per refresh
  present-paced     the same, watched by a second client (present_watch, the path after the
                    program's): the presents land clear of the vertical blanks that the server's
                    Present extension tells of, one per refresh, and the back end says it paced
                    them by those blanks
"""

import collections
import faulthandler
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zlib

from Xlib import X, Xatom, display as xdisplay, error as xerror
from Xlib.protocol import event as xevent

from x_displays import unused_display

WIDTH, HEIGHT = 800, 600
TIMEOUT = 30.0  # seconds any one condition may take to come true
POLL = 0.05
TOOL_TIMEOUT = 60  # seconds a helper tool (xdotool, xwininfo) may run
SKIPPED = 77

DIALOG_TITLE = "コパルーの設定"
ABOUT_TITLE = "コパルーについて"
REFUSED_TITLE = "コパルー"
BLACK = (0, 0, 0)
DARK_BLUE = (0, 0, 128)
WHITE = (255, 255, 255)
# The sprite's palette entries other than black.
SPRITE_COLOURS = {(128, 0, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
                  (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 255, 255), (255, 255, 255)}
SPRITE_WIDTH = 82
FIGURE_TOP, FIGURE_HEIGHT = 3, 90  # the sprite's figure fills rows 3 to 92 of 103


class Failure(Exception):
    pass


def wait_until(what, probe, timeout=TIMEOUT):
    """Polls `probe` until it returns (value, detail) with a value that is not None."""
    deadline = time.monotonic() + timeout
    detail = ""
    while True:
        value, detail = probe()
        if value is not None:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"after {timeout:.0f} s still waiting for {what}" + (f": {detail}" if detail else ""))
        time.sleep(POLL)


def headless_frames(frame_dump, width, height, ticks):
    """The CRC-32s of the frames that a fresh run at width x height draws in its first `ticks`,
    computed while the caller goes on (under a sanitizer it takes a minute): call the result."""
    process = subprocess.Popen([frame_dump, str(width), str(height), str(ticks)], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)

    def result():
        try:
            out, _ = process.communicate(timeout=10 * TIMEOUT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise Failure(f"{frame_dump} {width} {height} {ticks} did not end")
        if process.returncode != 0:
            raise Failure(f"{frame_dump} {width} {height} {ticks} exited with {process.returncode}")
        return {int(line.split()[1], 16) for line in out.decode().splitlines()}
    return result


class Image:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @staticmethod
    def from_ppm(data):
        return Image.parse_ppm(data)[0]

    @staticmethod
    def parse_ppm(data):
        """The image at the start of `data`, and where its raster ends."""
        # P6, width, height, maximum value, one blank, then the raster.
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise Failure(f"unexpected screenshot format {fields[0]!r} {fields[3]!r}")
        width, height = int(fields[1]), int(fields[2])
        end = pos + 1 + width * height * 3
        return Image(width, height, data[pos + 1:end]), end

    @staticmethod
    def all_from_ppm(data):
        """The binary PPM images written one after another."""
        images = []
        while data:
            image, end = Image.parse_ppm(data)
            images.append(image)
            data = data[end:]
        return images

    def first_difference(self, other):
        """(x, y, ours, theirs) of the first pixel that differs, or None."""
        if (self.width, self.height) != (other.width, other.height):
            return ("size", (self.width, self.height), (other.width, other.height))
        for i in range(0, len(self.rgb), 3):
            if self.rgb[i:i + 3] != other.rgb[i:i + 3]:
                x, y = (i // 3) % self.width, (i // 3) // self.width
                return (x, y, tuple(self.rgb[i:i + 3]), tuple(other.rgb[i:i + 3]))
        return None

    def crop(self, width, height):
        """The top left `width` x `height` of the image."""
        stride = self.width * 3
        rows = (self.rgb[y * stride:y * stride + width * 3] for y in range(min(height, self.height)))
        return Image(min(width, self.width), min(height, self.height), b"".join(rows))

    def colours(self):
        rgb = self.rgb
        return collections.Counter(zip(rgb[0::3], rgb[1::3], rgb[2::3]))

    def bounds_of_colour(self):
        """(left, top, right, bottom), exclusive, of everything that is not black; None if all is."""
        stride = self.width * 3
        left, right, top, bottom = self.width, 0, None, None
        for y in range(self.height):
            row = self.rgb[y * stride:(y + 1) * stride]
            first = len(row) - len(row.lstrip(b"\0"))
            if first == len(row):
                continue
            last = len(row.rstrip(b"\0")) - 1
            left, right = min(left, first // 3), max(right, last // 3 + 1)
            if top is None:
                top = y
            bottom = y + 1
        return None if top is None else (left, top, right, bottom)

    def to_ppm(self):
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb


def crop(image, left, top, width, height):
    stride = image.width * 3
    rows = [image.rgb[(top + y) * stride + left * 3:(top + y) * stride + (left + width) * 3] for y in range(height)]
    return Image(width, height, b"".join(rows))


def blanked(image, rect):
    """The image with `rect` (x, y, width, height) painted black."""
    x0, y0, width, height = rect
    rgb = bytearray(image.rgb)
    for y in range(y0, y0 + height):
        start = (y * image.width + x0) * 3
        rgb[start:start + width * 3] = bytes(width * 3)
    return Image(image.width, image.height, bytes(rgb))


# What each saver's frames must show.

def field_frame(image):
    """KOPARU3: sprites of the field on black, nothing else."""
    colours = image.colours()
    foreign = sorted(c for c in colours if c != BLACK and c not in SPRITE_COLOURS)
    total = image.width * image.height
    if foreign:
        return None, f"colours the sprite does not have: {foreign[:5]}"
    if colours[DARK_BLUE] < 1000:
        return None, f"only {colours[DARK_BLUE]} dark blue pixels"
    if colours[BLACK] < total // 2:
        return None, f"only {colours[BLACK]} of {total} pixels black"
    return image, ""


def bouncer_frame(image, start=None, velocity=None):
    """KOPARUII: one sprite on black; with `start`, at one of its first places on the path."""
    bounds = image.bounds_of_colour()
    if bounds is None:
        return None, "the screen is black"
    left, top, right, bottom = bounds
    colours = image.colours()
    foreign = sorted(c for c in colours if c != BLACK and c not in SPRITE_COLOURS)
    if foreign:
        return None, f"colours the sprite does not have: {foreign[:5]}"
    if right - left > SPRITE_WIDTH or bottom - top > FIGURE_HEIGHT:
        return None, f"colour outside one sprite's box: {bounds}"
    if colours[DARK_BLUE] < 1000:
        return None, f"only {colours[DARK_BLUE]} dark blue pixels"
    if start is not None:
        places = [(start[0] + velocity[0] * k, start[1] + velocity[1] * k) for k in range(1, 6)]
        if (left, top - FIGURE_TOP) not in places:
            return None, f"sprite at {(left, top - FIGURE_TOP)}, not at one of its first places {places}"
    return image, ""


def zoom_frame(image, smallest=100):
    """KOPARU2: the sprite stretched into a square centred on the screen, black around it."""
    bounds = image.bounds_of_colour()
    if bounds is None:
        return None, "the screen is black"
    left, top, right, bottom = bounds
    side = right - left
    if not smallest <= side <= 500:
        return None, f"square {side} pixels wide, waiting for one of {smallest} to 500"
    if abs(left + right - image.width) > 2:
        return None, f"square not centred across: {bounds}"
    if top < (image.height - side) // 2 - 2 or bottom > (image.height + side) // 2 + 2:
        return None, f"colour above or below the centred square: {bounds}"
    colours = image.colours()
    # Stretching may combine palette colours, but only ever into channels of 0, 128 or 255.
    foreign = sorted(c for c in colours if any(v not in (0, 128, 255) for v in c))
    if foreign:
        return None, f"colours no stretch of the sprite makes: {foreign[:5]}"
    if colours[DARK_BLUE] < side * side // 20:
        return None, f"only {colours[DARK_BLUE]} dark blue pixels in a square of {side}"
    return image, ""


def cp932(text):
    return text.encode("cp932")


def frame_rate_corner(image):
    """Where -fps draws: the bottom-left corner, its text 10 pixels in from each edge."""
    return (0, image.height - 36, 160, 36)


def with_frame_rate(frame):
    """A check of a saver's frames run with -fps: the rate's text, white on a black box, in the
    bottom-left corner, and the saver's frame around it."""
    def check(image):
        # Seven characters ("9.9 fps") of the 16-pixel font at least, one line high.
        text = crop(image, 10, image.height - 26, 56, 16).colours()
        if set(text) - {BLACK, WHITE} or text.get(WHITE, 0) < 40:
            return None, f"no frame rate in the bottom-left corner: {sorted(text.items())[:5]}"
        shown, why = frame(blanked(image, frame_rate_corner(image)))
        return (image if shown else None), why
    return check


SAVERS = {
    "KOPARU3": {
        "frame": field_frame,
        "key": "a",
        # (profile key, what is typed, what the profile must hold)
        "fields": [("コパルーの速度", "20", "20"), ("こぱるの数", "100", "100"), ("x座標", "5", "5"),
                   ("y座標", "6", "6"), ("x速度", "-7", "4294967289"), ("y速度", "8", "8")],
    },
    "KOPARUII": {
        "frame": bouncer_frame,
        "key": "Shift_L",
        # A period of a second: the first frames can be seen before the sprite has gone far.
        "fields": [("コパルーの速度", "1000", "1000"), ("x座標", "300", "300"), ("y座標", "200", "200"),
                   ("x速度", "-14", "4294967282"), ("y速度", "15", "15")],
        "configured_frame": lambda image: bouncer_frame(image, start=(300, 200), velocity=(-14, 15)),
    },
    "KOPARU2": {
        # A square of a good size for the screenshot; after the dialog any size will do.
        "frame": lambda image: zoom_frame(image, smallest=250),
        "configured_frame": zoom_frame,
        "key": "Alt_L",
        "fields": [("コパルーの速度", "50", "50")],
    },
}


END_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


def default_end_signals():
    # A program started with a signal ignored keeps it ignored (as a background job's SIGINT is):
    # the programs under test start with the default action whatever ran this script.
    for number in END_SIGNALS:
        signal.signal(number, signal.SIG_DFL)


def start_xvfb(options=()):
    """A fresh Xvfb on a display number of its own choosing: the process, and the display's name."""
    read_end, write_end = os.pipe()
    # -wr: wherever the saver's window failed to cover the screen, the frame checks see white.
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp",
         "-wr", "-noreset", *options],
        pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + TIMEOUT
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            os.close(read_end)
            xvfb.kill()
            xvfb.wait()
            raise Failure("Xvfb did not report a display")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def end_xvfb(xvfb):
    """Ends an X server whose clients have ended. One that outlives SIGTERM (seen once under a
    loaded machine) is killed, with a line that says where it was, rather than holding the test
    until its time runs out."""
    xvfb.terminate()
    try:
        xvfb.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        try:
            with open(f"/proc/{xvfb.pid}/stat") as stat, open(f"/proc/{xvfb.pid}/wchan") as wchan:
                where = f"state {stat.read().split(')')[1].split()[0]}, waiting in {wchan.read() or 'nothing'}"
        except OSError as error:
            where = str(error)
        print(f"Xvfb did not end within {TIMEOUT} s of SIGTERM ({where}): killed", file=sys.stderr)
        xvfb.kill()
        xvfb.wait()


class Session:
    """One Xvfb, one fresh home folder, and the programs started in them."""

    def __init__(self, name, program, display=True, open_to_all=False):
        self.name, self.program, self.display = name, program, display
        self.open_to_all = open_to_all  # the display admits every local client, other users' too
        self.processes = []
        self.start_options = {}  # for Popen, beside what start gives: a preexec_fn of the test's own
        self.xvfb = None
        self.x = None

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="koparu-e2e-")
        self.env = dict(os.environ)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("DISPLAY", None)
        self.env.update(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"), LC_ALL="C.UTF-8")
        if self.display:
            try:
                self.env["DISPLAY"] = self.start_xvfb()
            except Failure:
                self.__exit__()
                raise
        return self

    def start_xvfb(self):
        self.xvfb, display = start_xvfb(["-ac"] if self.open_to_all else [])
        return display

    def __exit__(self, *exc):
        for process, output in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
            output.close()
        if self.x:
            self.x.close()
        if self.xvfb:
            end_xvfb(self.xvfb)
        shutil.rmtree(self.home, ignore_errors=True)
        return False

    @property
    def profile(self):
        return os.path.join(self.home, "config", "koparu", "control.ini")

    def start(self, argument, display=None):
        """The program with one argument, or with a list of them."""
        output = open(os.path.join(self.home, f"output-{len(self.processes)}"), "w+b")
        env = dict(self.env, DISPLAY=display) if display else self.env
        arguments = argument if isinstance(argument, list) else [argument]
        options = {"preexec_fn": default_end_signals, **self.start_options}
        process = subprocess.Popen([self.program, *arguments], env=env, cwd=self.home,
                                   stdin=subprocess.DEVNULL, stdout=output, stderr=output, **options)
        self.processes.append((process, output))
        return process

    def expect_exit(self, process, code, after):
        wait_until(f"{self.name} to exit after {after}",
                   lambda: (process.poll(), "it is still running"))
        output = next(o for p, o in self.processes if p is process)
        output.seek(0)
        printed = output.read()
        if process.returncode != code:
            raise Failure(f"{self.name} exited with {process.returncode} after {after}, expected {code}")
        if printed:
            raise Failure(f"{self.name} printed {printed[:200]!r}")

    def expect_running(self, process, during):
        if process.poll() is not None:
            raise Failure(f"{self.name} exited with {process.returncode} during {during}")

    def tool(self, *command):
        try:
            result = subprocess.run(command, env=self.env, capture_output=True, timeout=TOOL_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(command)} did not end within {TOOL_TIMEOUT} s")
        return result.returncode, result.stdout

    def xdotool(self, *arguments):
        code, out = self.tool("xdotool", *arguments)
        if code != 0:
            raise Failure(f"xdotool {' '.join(arguments)} failed")
        return out.decode("utf-8", "replace")

    def x_server(self):
        """The test's own connection to the display, opened on first use."""
        if self.x is None:
            try:
                self.x = xdisplay.Display(self.env["DISPLAY"])
            except (OSError, xerror.DisplayError) as error:
                raise Failure(f"could not connect to the display: {error}")
        return self.x

    def request_close(self, window):
        """Sends `window` a window manager's WM_DELETE_WINDOW and waits until the server passed it on."""
        x = self.x_server()
        caught = xerror.CatchError()
        try:
            message = xevent.ClientMessage(window=window, client_type=x.intern_atom("WM_PROTOCOLS"),
                                           data=(32, [x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
            x.send_event(window, message, event_mask=0, onerror=caught)
            x.sync()
            error = caught.get_error()
        except (OSError, xerror.ConnectionClosedError, xerror.XError) as raised:
            error = raised
        if error:
            raise Failure(f"could not send window {window} a close request: {error}")

    def cursor_shown(self):
        """Whether the cursor image the server shows now has any pixel that is not transparent."""
        x = self.x_server()
        try:
            if not x.has_extension("XFIXES"):
                raise Failure("the X server has no XFIXES extension")
            # QueryVersion must come first; GetCursorImage needs version 1 or later.
            x.xfixes_query_version()
            image = x.xfixes_get_cursor_image(x.screen().root).cursor_image
        except (OSError, xerror.ConnectionClosedError, xerror.XError) as error:
            raise Failure(f"could not read the cursor's image: {error}")
        return any(pixel >> 24 for pixel in image)

    def screen(self, window="root"):
        code, out = self.tool("import", "-silent", "-window", window, "-depth", "8", "ppm:-")
        if code != 0:
            raise Failure(f"could not read window {window} from the screen")
        return Image.from_ppm(out)

    def windows(self):
        """The program's mapped windows, bottom to top, with their titles."""
        stacking = self.stacking()
        code, out = self.tool("xdotool", "search", "--onlyvisible", "--class", f"^{self.name}$")
        ours = {int(w) for w in out.split()} if code == 0 else set()
        result = []
        for window in stacking:
            if window in ours:
                _, title = self.tool("xdotool", "getwindowname", str(window))
                result.append((window, title.decode("utf-8", "replace").rstrip("\n")))
        return result

    def stacking(self):
        """Every top-level window, bottom to top (xwininfo lists the topmost first)."""
        code, out = self.tool("xwininfo", "-root", "-children")
        if code != 0:
            raise Failure("xwininfo could not list the windows")
        listed = [int(line.split()[0], 16) for line in out.decode("utf-8", "replace").splitlines()
                  if line.strip().startswith("0x")]
        return listed[::-1]

    def window_titled(self, title):
        for window, name in self.windows():
            if name == title:
                return window
        return None

    def wait_for_window(self, process, title):
        def probe():
            self.expect_running(process, f"the wait for the window {title}")
            return self.window_titled(title), f"windows shown: {[t for _, t in self.windows()]}"
        return wait_until(f"a window titled {title}", probe)

    def wait_for_frame(self, process, check, what):
        def probe():
            self.expect_running(process, f"the wait for {what}")
            return check(self.screen())
        return wait_until(what, probe)

    def wait_for_new_frames(self, process, count, during):
        """`count` changes of the screen: the program has been through its loop since then."""
        previous = self.screen().rgb
        for n in range(count):
            def probe():
                self.expect_running(process, during)
                current = self.screen().rgb
                return (current if current != previous else None), "the screen has not changed"
            previous = wait_until(f"frame {n + 1} of {count} after {during}", probe)

    def save_screenshot(self, image, file_name):
        folder = os.environ.get("KOPARU_SCREENSHOTS")
        if not folder:
            return
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["convert", "ppm:-", "-resize", "640x>", "png:" + os.path.join(folder, file_name)],
                       input=image.to_ppm(), check=True)


def expect_saver_window(session):
    """The saver's window covers the screen, above every other window; returns it."""
    windows = session.windows()
    if not windows:
        raise Failure("the saver shows no window")
    top = windows[-1][0]
    geometry = session.xdotool("getwindowgeometry", str(top))
    if "Position: 0,0" not in geometry or f"Geometry: {WIDTH}x{HEIGHT}" not in geometry:
        raise Failure(f"the saver's window does not cover the screen: {geometry.strip()}")
    if session.stacking()[-1] != top:
        raise Failure("another window is above the saver's")
    return top


def start_saver(session, saver, check=None):
    # The pointer rests where the saver's window will appear: that is the first position it sees.
    session.xdotool("mousemove", "400", "300")
    process = session.start("/s")
    image = session.wait_for_frame(process, check or saver["frame"], f"{session.name}'s animation on screen")
    return process, image


def expect_cursor_hidden(session, process):
    def hidden():
        session.expect_running(process, "the wait for the cursor to be hidden")
        return (True if not session.cursor_shown() else None), "the cursor is still shown"
    wait_until("the saver to hide the cursor", hidden)


def scenario_save_frames(session, saver):
    # The server's own cursor shows before the saver starts, so its hiding can be seen.
    session.xdotool("mousemove", "400", "300")
    if not session.cursor_shown():
        raise Failure("no cursor is shown before the saver starts")
    process, image = start_saver(session, saver)
    expect_cursor_hidden(session, process)
    window = expect_saver_window(session)
    session.save_screenshot(image, f"{session.name}.png")
    # A window manager's close button is refused: the saver ends only on the user's input.
    session.request_close(window)
    session.wait_for_new_frames(process, 2, "a window manager's close request")
    # 1 right and 2 down: three pixels from the first position, which must not end the saver.
    session.xdotool("mousemove", "401", "302")
    session.wait_for_new_frames(process, 2, "a mouse move of three pixels")
    session.expect_running(process, "the frames after a mouse move of three pixels")
    # 3 right and 1 down: four pixels from the first position (though only three from the last).
    session.xdotool("mousemove", "403", "301")
    session.expect_exit(process, 0, "a mouse move of four pixels")


# xscreensaver's switches for every hack, each line as a hack's programs: entry would give them:
# each runs the saver, as -s does. None stands for the server's display, given with -display.
HACK_SWITCHES = [
    ["-s", "-fps"], ["-fps", "-s"], ["-fps"], ["--fps"], ["-s", "-display", None], ["-s", "-visual", "default"],
    ["-s", "-install"], ["-s", "-mono"], ["--window", "-s"], ["-root", "-fps"],
]


def hack_switches(arguments, display):
    return [display if argument is None else argument for argument in arguments]


def saver_check(saver, arguments):
    """The check of the frames that a run with `arguments` draws."""
    shows_rate = "-fps" in arguments or "--fps" in arguments
    return with_frame_rate(saver["frame"]) if shows_rate else saver["frame"]


def scenario_hack_switches(session, saver):
    # Each line of switches runs the saver on the whole screen (or on the root window with -root),
    # never the dialog; -display alone names the server, DISPLAY naming one that is not there.
    server = session.env["DISPLAY"]
    for line in HACK_SWITCHES:
        arguments = hack_switches(line, server)
        session.xdotool("mousemove", "400", "300")
        process = session.start(arguments, display=unused_display() if "-display" in arguments else None)
        image = session.wait_for_frame(process, saver_check(saver, arguments), f"{session.name} {arguments}")
        if "-fps" in arguments and "-root" not in arguments:
            session.save_screenshot(image, f"{session.name}-fps.png")
        if "-root" in arguments:
            if session.windows():
                raise Failure(f"{session.name} {arguments} showed windows: {session.windows()}")
            process.send_signal(signal.SIGTERM)
            session.expect_exit(process, -signal.SIGTERM, f"SIGTERM to {arguments}")
            continue
        expect_saver_window(session)
        session.xdotool("key", saver["key"])
        session.expect_exit(process, 0, f"the key {saver['key']} after {arguments}")
    if read_profile(session) is not None:
        raise Failure(f"a run with the hack's switches wrote control.ini: {read_profile(session)!r}")


def scenario_save_key(session, saver):
    process, _ = start_saver(session, saver)
    session.xdotool("key", saver["key"])
    session.expect_exit(process, 0, f"the key {saver['key']}")


def scenario_save_click(session, saver):
    process, _ = start_saver(session, saver)
    session.xdotool("click", "1")
    session.expect_exit(process, 0, "a click")
    location = session.xdotool("getmouselocation")
    if not location.startswith("x:401 y:299 "):
        raise Failure(f"after a click at (400, 300) the cursor should be at (401, 299): {location.strip()}")


def open_dialog(session):
    process = session.start("/c")
    dialog = session.wait_for_window(process, DIALOG_TITLE)

    def drawn():
        image = session.screen(str(dialog))
        # The dialog's face, its text and the edit fields' white: at least three colours.
        return (image if len(image.colours()) >= 3 else None), "the dialog is not drawn yet"
    image = wait_until("the dialog to be drawn", drawn)
    return process, dialog, image


def type_fields(session, values, press=None, first_emptied=False):
    """Each value typed into its field in tab order, from the first; `press` sends a list of key
    names (xdotool's by default)."""
    press = press or (lambda keys: session.xdotool("key", *keys))
    for index, value in enumerate(values):
        keys = ["Tab"] if index else []
        # End, then enough Backspaces to empty the field whether or not its text was selected.
        if index or not first_emptied:
            keys += ["End"] + ["BackSpace"] * 12
        keys += ["minus" if ch == "-" else ch for ch in value]
        press(keys)


def read_profile(session):
    try:
        with open(session.profile, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def expect_profile_written(session, name, fields):
    """control.ini holds the saver's section with each field's stored value, as OK writes them."""
    expected = [cp932(f"[ScreenSaver.{name}]")] + [cp932(f"{key}={stored}") for key, _, stored in fields]
    expected.append(b"PWProtected=0")
    written = read_profile(session)
    if written is None:
        raise Failure("OK wrote no control.ini")
    lines = [line for line in written.replace(b"\r\n", b"\n").split(b"\n") if line]
    if lines != expected:
        raise Failure(f"control.ini holds {written!r}, expected the lines {expected!r}")


def scenario_configure_ok(session, saver):
    process, dialog, image = open_dialog(session)
    session.save_screenshot(image, "dialog.png" if session.name == "KOPARU3" else f"dialog-{session.name}.png")

    session.xdotool("key", "F1")
    about = session.wait_for_window(process, ABOUT_TITLE)
    stacking = [w for w, _ in session.windows()]
    if dialog not in stacking or stacking.index(about) < stacking.index(dialog):
        raise Failure(f"the About box is not shown over the dialog: {session.windows()}")
    session.xdotool("key", "Return")
    wait_until("the About box to close",
               lambda: (True if session.window_titled(ABOUT_TITLE) is None else None, "it is still shown"))
    if session.window_titled(DIALOG_TITLE) != dialog:
        raise Failure("the dialog is gone with the About box")
    session.expect_running(process, "the dialog after the About box")

    type_fields(session, [typed for _, typed, _ in saver["fields"]])
    session.xdotool("key", "Return")
    session.expect_exit(process, 1, "Enter in the dialog")

    expect_profile_written(session, session.name, saver["fields"])

    # The next save run reads what the dialog wrote.
    check = saver.get("configured_frame", saver["frame"])
    process, _ = start_saver(session, saver, check)
    session.wait_for_new_frames(process, 2, "the first frames with the new settings")
    session.xdotool("key", saver["key"])
    session.expect_exit(process, 0, f"the key {saver['key']}")


def scenario_configure_cancel(session, saver):
    process, _, _ = open_dialog(session)
    type_fields(session, [typed for _, typed, _ in saver["fields"]])
    session.xdotool("key", "Escape")
    session.expect_exit(process, 1, "Esc in the dialog")
    if read_profile(session) is not None:
        raise Failure(f"Esc wrote control.ini: {read_profile(session)!r}")


def scenario_configure_close(session, saver):
    process, dialog, _ = open_dialog(session)
    type_fields(session, [typed for _, typed, _ in saver["fields"]])
    session.request_close(dialog)
    session.expect_exit(process, 1, "a window manager's close request to the dialog")
    if read_profile(session) is not None:
        raise Failure(f"closing the dialog wrote control.ini: {read_profile(session)!r}")


def scenario_configure_refused(session, saver):
    config_home = session.env["XDG_CONFIG_HOME"]
    with open(config_home, "wb") as f:
        f.write(b"not a folder\n")
    process, dialog, _ = open_dialog(session)
    type_fields(session, [typed for _, typed, _ in saver["fields"]])
    session.xdotool("key", "Return")
    box = session.wait_for_window(process, REFUSED_TITLE)
    stacking = [w for w, _ in session.windows()]
    if dialog not in stacking or stacking.index(box) < stacking.index(dialog):
        raise Failure(f"the message box is not shown over the dialog: {session.windows()}")
    session.save_screenshot(session.screen(str(box)), f"refused-{session.name}.png")
    session.xdotool("key", "Return")
    wait_until("the message box to close",
               lambda: (True if session.window_titled(REFUSED_TITLE) is None else None, "it is still shown"))
    if session.window_titled(DIALOG_TITLE) != dialog:
        raise Failure("the dialog is gone with the message box")
    session.expect_running(process, "the dialog after the message box")
    session.xdotool("key", "Escape")
    session.expect_exit(process, 1, "Esc in the dialog after a refused OK")
    with open(config_home, "rb") as f:
        if f.read() != b"not a folder\n":
            raise Failure("the refused OK changed the file that stands in the config folder's place")


def scenario_save_signals(session, saver):
    for number in END_SIGNALS:
        process, _ = start_saver(session, saver)
        process.send_signal(number)
        session.expect_exit(process, -number, signal.Signals(number).name)
    if read_profile(session) is not None:
        raise Failure(f"a signal in save mode wrote control.ini: {read_profile(session)!r}")


def scenario_configure_signals(session, saver):
    for number, with_about in zip(END_SIGNALS, (True, False, False)):
        process, _, _ = open_dialog(session)
        type_fields(session, [typed for _, typed, _ in saver["fields"]])
        if with_about:
            session.xdotool("key", "F1")
            session.wait_for_window(process, ABOUT_TITLE)
        process.send_signal(number)
        what = signal.Signals(number).name + (" with the About box open" if with_about else "")
        session.expect_exit(process, -number, what)
        if read_profile(session) is not None:
            raise Failure(f"{what} in the dialog wrote control.ini: {read_profile(session)!r}")


def set_resources(session, text):
    """The display's resource database, as xrdb leaves it: the root window's RESOURCE_MANAGER."""
    x = session.x_server()
    root = x.screen().root
    if text is None:
        root.delete_property(x.intern_atom("RESOURCE_MANAGER"))
    else:
        root.change_property(x.intern_atom("RESOURCE_MANAGER"), Xatom.STRING, 8, text.encode())
    x.sync()


def window_size(session, window):
    x = session.x_server()
    geometry = x.create_resource_object("window", window).get_geometry()
    return geometry.width, geometry.height


def dialog_and_about_sizes(session):
    """The sizes of the dialog and of its About box, and the dialog's picture; Esc ends the run."""
    process, dialog, image = open_dialog(session)
    sizes = [window_size(session, dialog)]
    session.xdotool("key", "F1")
    about = session.wait_for_window(process, ABOUT_TITLE)
    sizes.append(window_size(session, about))
    session.xdotool("key", "Return")
    wait_until("the About box to close",
               lambda: (True if session.window_titled(ABOUT_TITLE) is None else None, "it is still shown"))
    session.xdotool("key", "Escape")
    session.expect_exit(process, 1, "Esc in the dialog")
    return sizes, image


def scenario_configure_hidpi(session, saver):
    set_resources(session, "Xft.antialias:\t1\nXft.dpi:\t96\n")
    (dialog, about), _ = dialog_and_about_sizes(session)
    if session.name == "KOPARU3" and dialog != (410, 222):
        raise Failure(f"the dialog at 96 dpi is {dialog[0]} x {dialog[1]}, not 410 x 222")
    set_resources(session, "Xft.antialias:\t1\nXft.dpi:\t192\n")
    (dialog2, about2), image = dialog_and_about_sizes(session)
    session.save_screenshot(image, f"dialog-{session.name}-192dpi.png")
    for what, small, large in (("dialog", dialog, dialog2), ("About box", about, about2)):
        if large != (2 * small[0], 2 * small[1]):
            raise Failure(f"at 192 dpi the {what} is {large[0]} x {large[1]}, not twice {small[0]} x {small[1]}")
    # The saver's own picture is not scaled: its window covers the screen with the usual frames.
    process, _ = start_saver(session, saver)
    expect_saver_window(session)
    session.xdotool("key", saver["key"])
    session.expect_exit(process, 0, f"the key {saver['key']} at 192 dpi")
    if read_profile(session) is not None:
        raise Failure(f"Esc wrote control.ini: {read_profile(session)!r}")


def expect_no_display_line(session, argument, env, code, *named):
    """A run without a display: its exit code, nothing on standard output, and one line on
    standard error that names the display it tried (each of `named`). One argument, or a list."""
    arguments = argument if isinstance(argument, list) else [argument]
    try:
        result = subprocess.run([session.program, *arguments], env=env, cwd=session.home, capture_output=True,
                                stdin=subprocess.DEVNULL, timeout=TIMEOUT, preexec_fn=default_end_signals)
    except subprocess.TimeoutExpired:
        raise Failure(f"{session.name} {argument} did not exit within {TIMEOUT:.0f} s without a display")
    said = result.stderr.decode("utf-8", "replace")
    if result.returncode != code:
        raise Failure(f"{session.name} {argument} exited with {result.returncode} without a display, expected {code}")
    if result.stdout:
        raise Failure(f"{session.name} {argument} printed {result.stdout[:200]!r} on standard output")
    if not said.endswith("\n") or said.count("\n") != 1 or not all(name in said for name in named):
        raise Failure(f"{session.name} {argument} said {said!r}, not one line naming {named}")


def scenario_no_display(session, saver):
    # No display named at all, and one named that is not there (and no Wayland either).
    session.env.pop("XDG_RUNTIME_DIR", None)
    missing = unused_display()
    for display, named in ((None, "DISPLAY"), (missing, missing)):
        env = dict(session.env, DISPLAY=display) if display else session.env
        for argument, code in (("/s", 0), ("/c", 1)):
            expect_no_display_line(session, argument, env, code, named)
    if read_profile(session) is not None:
        raise Failure(f"a run without a display wrote control.ini: {read_profile(session)!r}")


def scenario_present_dirty(session, _):
    session.xdotool("mousemove", "400", "300")
    process = session.start("probe")
    band = (100, 50, 300, 150)

    def screen_is(what, red_part):
        def probe():
            session.expect_running(process, f"the wait for {what}")
            image = session.screen()
            colours = image.colours()
            if set(colours) - {BLACK, (255, 0, 0)}:
                return None, f"colours other than black and red: {sorted(colours)[:5]}"
            bounds = image.bounds_of_colour()
            expected = (red_part[2] - red_part[0]) * (red_part[3] - red_part[1]) if red_part else 0
            if bounds != red_part or colours[(255, 0, 0)] != expected:
                return None, f"red in {bounds} ({colours[(255, 0, 0)]} pixels), expected in {red_part}"
            return image, ""
        return wait_until(what, probe)

    screen_is("the window erased black", None)
    session.xdotool("key", "a")
    screen_is("red in the marked band only", band)
    session.xdotool("key", "a")
    screen_is("red everywhere once all is marked", (0, 0, WIDTH, HEIGHT))
    session.xdotool("key", "a")
    session.expect_exit(process, 0, "the third key")


def read_back_runs(session):
    """A probe that draws once and writes what it read back (read_back_probe.h): started, its first
    key pressed once its window is black, and run on the headless back end too. The processes on
    the display, still running, and the paths of what each run wrote."""
    session.xdotool("mousemove", "400", "300")
    written = os.path.join(session.home, "display.ppm")
    process = session.start(written)

    def erased():
        session.expect_running(process, "the wait for the window to be erased")
        image = session.screen()
        return (image if set(image.colours()) == {BLACK} else None), "the screen is not all black"
    wait_until("the probe's window erased black", erased)
    session.xdotool("key", "a")
    wait_until("the probe to write what it read back",
               lambda: (True if os.path.exists(written) else None, "no file yet"))
    session.expect_running(process, "the reading back")

    reference = os.path.join(session.home, "headless.ppm")
    result = subprocess.run([session.program, "--headless", reference], env=dict(session.env, KOPARU_COPY_STATS="0"),
                            capture_output=True, timeout=TIMEOUT)
    if result.returncode != 0 or result.stdout or result.stderr:
        raise Failure(f"the headless run exited with {result.returncode}, printing {result.stdout + result.stderr!r}")
    return process, written, reference


def scenario_mirror_readback(session, _):
    process, written, reference = read_back_runs(session)
    with open(written, "rb") as f:
        shown = Image.all_from_ppm(f.read())
    with open(reference, "rb") as f:
        computed = Image.all_from_ppm(f.read())
    for what, ours, theirs in zip(("the window", "the second bitmap"), shown, computed):
        difference = ours.first_difference(theirs)
        if difference:
            raise Failure(f"{what} read back on the display differs from the headless run at {difference}")
    difference = session.screen().first_difference(shown[0])
    if difference:
        raise Failure(f"the screen differs from what the probe read back from its window at {difference}")
    session.xdotool("key", "a")
    session.expect_exit(process, 0, "the second key")


def start_view_probe(session, mode):
    """The view probe's headless images of each step, and the probe started on the display in `mode`
    once its window shows black."""
    reference = os.path.join(session.home, "headless.ppm")
    extra = ["burst"] if mode == "burst" else []
    result = subprocess.run([session.program, "--headless", reference, *extra], env=session.env, capture_output=True,
                            timeout=TIMEOUT)
    if result.returncode != 0 or result.stdout or result.stderr:
        raise Failure(f"the headless run exited with {result.returncode}, printing {result.stdout + result.stderr!r}")
    with open(reference, "rb") as f:
        expected = Image.all_from_ppm(f.read())

    session.xdotool("mousemove", "400", "300")
    process = session.start(mode)

    def erased():
        session.expect_running(process, "the wait for the window")
        image = session.screen()
        return (image if set(image.colours()) == {BLACK} else None), "the screen is not all black"
    wait_until("the probe's window shown black", erased)
    return process, expected


def wait_for_view(session, process, name, wanted):
    def shown():
        session.expect_running(process, f"the wait for {name}")
        image = session.screen().crop(wanted.width, wanted.height)
        difference = image.first_difference(wanted)
        return (image if difference is None else None), f"first difference at {difference}"
    wait_until(f"the window to show the headless run's view after {name}", shown)


def scenario_stretch_rows(session, _):
    session.env["KOPARU_COPY_STATS"] = "1"
    process, written, reference = read_back_runs(session)
    with open(written + ".hashes") as f:
        shown = f.read().split()
    with open(reference + ".hashes") as f:
        computed = f.read().split()
    if len(shown) != len(computed) or not shown:
        raise Failure(f"{len(shown)} copies read back on the display, {len(computed)} in the headless run")
    for index, (ours, theirs) in enumerate(zip(shown, computed)):
        if ours != theirs:
            raise Failure(f"the window read back after copy {index} differs from the headless run's")
    with open(written, "rb") as f:
        last = Image.from_ppm(f.read())
    difference = session.screen().first_difference(last)
    if difference:
        raise Failure(f"the screen differs from what the probe read back from its window at {difference}")
    session.xdotool("key", "a")
    wait_until("the probe to exit after the second key", lambda: (process.poll(), "it is still running"))
    output = next(o for p, o in session.processes if p is process)
    output.seek(0)
    stats = output.read().decode(errors="replace")
    repeated = re.search(r"^copies: uploads of rows that the X server repeats, from shared memory: (\d+) requests",
                         stats, re.M)
    if process.returncode != 0 or not repeated:
        raise Failure(f"the probe exited with {process.returncode}, printing {stats[:300]!r}")
    # The squares' rows go once each, repeated by the server; the rows repeated too many ways go whole.
    if int(repeated[1]) == 0:
        raise Failure("no stretch had its rows repeated by the X server")


def scenario_moving_view(session, _):
    process, expected = start_view_probe(session, "probe")
    x = session.x_server()
    window = x.create_resource_object("window", session.stacking()[-1])

    def cover_and_uncover():
        # A window of another client over part of the probe's, gone again: the probe's is exposed.
        cover = x.screen().root.create_window(100, 80, 500, 400, 0, x.screen().root_depth,
                                              background_pixel=0xFF0000, override_redirect=True)
        cover.map()
        x.sync()
        wait_until("the covering window on screen",
                   lambda: (True if (255, 0, 0) in session.screen().colours() else None, "no red yet"))
        cover.destroy()
        x.sync()

    def draw_over():
        # Another client draws on the probe's window itself, which tells the probe nothing.
        gc = window.create_gc(foreground=0x00FF00)
        window.fill_rectangle(gc, 50, 40, 600, 450)
        gc.free()
        x.sync()

    before = {3: cover_and_uncover, 6: draw_over}
    names = ["the first views", "moves", "moves after a read-back", "moves after an exposure", "a resize",
             "moves after the resize", "moves after another client's drawing", "more sprites than are followed"]
    for number, (name, wanted) in enumerate(zip(names, expected)):
        if number in before:
            before[number]()
        session.xdotool("key", "a")
        wait_for_view(session, process, name, wanted)
    session.xdotool("key", "a")
    session.expect_exit(process, 0, "the last key")


# Xvfb's blanks come at 60 Hz, and where a display tells of none the back end keeps to 60 Hz.
REFRESH_US = 1000000 // 60


def run_burst(session, process, expected):
    """Takes the view probe through its burst, each round shown as the headless run computed it, to
    its end, sent at most once per refresh."""
    names = ["the first views"] + [f"round {n} of the burst" for n in range(1, len(expected))]
    for name, wanted in zip(names, expected):
        session.xdotool("key", "a")
        wait_for_view(session, process, name, wanted)
    session.xdotool("key", "a")
    frames, sent, span = copy_stats(session, process, "the last key")
    if len(expected) != 7 or frames < 300:
        raise Failure(f"the burst drew {frames} frames in {len(expected) - 1} rounds, fewer than its 300 in 6")
    expect_paced(sent, span)


def scenario_paced_view(session, _):
    session.env["KOPARU_COPY_STATS"] = "1"
    process, expected = start_view_probe(session, "burst")
    run_burst(session, process, expected)


def copy_stats(session, process, after):
    """The back end's counts (KOPARU_COPY_STATS=1) that `process` prints as it ends with 0 after
    `after`, and nothing else: the idle points of its message loop, and the presents with the
    microseconds from the first to the last."""
    wait_until(f"{session.name} to exit after {after}", lambda: (process.poll(), "it is still running"))
    output = next(o for p, o in session.processes if p is process)
    output.seek(0)
    lines = output.read().decode(errors="replace").splitlines()
    if process.returncode != 0 or any(not line.startswith("copies: ") for line in lines):
        raise Failure(f"{session.name} exited with {process.returncode} after {after}, printing {lines[:5]!r}")
    stats = "\n".join(lines)
    frames = re.search(r"^copies: (\d+) frames", stats, re.M)
    presents = re.search(r"^copies: (\d+) presents in (\d+) us", stats, re.M)
    if not frames or not presents:
        raise Failure(f"the copy counts are missing: {lines!r}")
    return int(frames[1]), int(presents[1]), int(presents[2])


def expect_paced(sent, span):
    # One present for the window's first showing may share a refresh with the first frame; and, as
    # the blanks' watcher allows, one in fifty refreshes may have a present a busy server was late with.
    refreshes = span // REFRESH_US
    allowed = refreshes + 2 + refreshes // 50
    if sent > allowed:
        raise Failure(f"{sent} presents in {span} us: more than one per refresh ({allowed} at most)")


def scenario_save_paced(session, saver, frame_dump):
    session.env["KOPARU_COPY_STATS"] = "1"
    # One growth across the screen and the start of the next: every frame the run can show.
    computing = headless_frames(frame_dump, WIDTH, HEIGHT, WIDTH // 2 + 10)
    process, _ = start_saver(session, saver)
    expected = computing()
    seen = set()

    def frames_of_the_headless_run():
        session.expect_running(process, "the wait for its frames")
        crc = zlib.crc32(session.screen().rgb)
        if crc in expected:
            seen.add(crc)
        return (True if len(seen) >= 8 else None), f"{len(seen)} of the headless run's frames seen"
    wait_until("eight frames of the headless run on screen", frames_of_the_headless_run)
    session.xdotool("key", saver["key"])
    ticks, sent, span = copy_stats(session, process, f"the key {saver['key']}")
    # The timer must run faster than the display refreshes, or there is nothing to pace.
    if ticks * REFRESH_US < 1.3 * span:
        raise Failure(f"{ticks} ticks in {span} us: no more often than the display refreshes")
    expect_paced(sent, span)


# Drawing on the window that lands within this many milliseconds of the last is the same present:
# the probe's frames, and so its presents, come at least a timer's 10 ms apart.
PRESENT_GAP_MS = 4


def blank_grid(blanks):
    """The period and phase, in microseconds, of the blanks (MSC, UST) a server told of. Xvfb keeps
    its own with millisecond timers and tells each up to a few milliseconds off: the fit takes the
    median of the slopes between blanks far apart, then of where each blank puts the grid."""
    far = 100
    slopes = sorted((u2 - u1) / (m2 - m1) for i, (m1, u1) in enumerate(blanks)
                    for m2, u2 in blanks[i + 1:] if m2 - m1 >= far)
    if not slopes:
        raise Failure(f"the watcher was told of too few blanks: {len(blanks)}")
    period = slopes[len(slopes) // 2]
    phases = sorted(u - m * period for m, u in blanks)
    return period, phases[len(phases) // 2]


# Xvfb tells its blanks up to about a millisecond off its grid: a present that lands within this
# many microseconds of a blank (or whose server time, a whole millisecond, straddles one) may lie
# on either side of it. The back end keeps its sends a sixth of a refresh away from the blanks.
BLANK_BAND_US = 1500


def presents_per_refresh(watched):
    """From present_watch's lines: the refreshes of the grid that the blanks told of, each with the
    presents that surely landed in it (drawing apart by more than PRESENT_GAP_MS is another
    present); and the number of presents in all, and of those that landed within BLANK_BAND_US of
    a blank."""
    blanks, presents = [], []
    last_ms = None
    for line in watched:
        fields = line.split()
        if fields[0] == "blank":
            blanks.append((int(fields[1]), int(fields[2])))
        elif fields[0] == "damage" and blanks:
            ms = int(fields[1])
            if last_ms is None or ms - last_ms > PRESENT_GAP_MS:
                presents.append(ms)
            last_ms = ms
    period, phase = blank_grid(blanks)
    refreshes = collections.defaultdict(list)
    near_blanks = 0
    for ms in presents:
        first, last = ((us - phase) // period for us in (ms * 1000 - BLANK_BAND_US, ms * 1000 + 999 + BLANK_BAND_US))
        if first == last:
            refreshes[int(first)].append(round((ms * 1000 - phase) % period / 1000, 1))
        else:
            near_blanks += 1
    return period, refreshes, len(presents), near_blanks


def scenario_present_paced(session, _, watcher):
    session.env["KOPARU_COPY_STATS"] = "1"
    process, expected = start_view_probe(session, "burst")
    window = session.stacking()[-1]
    watched_path = os.path.join(session.home, "watched")

    def watched_lines():
        with open(watched_path, "rb") as f:
            return f.read().decode().splitlines()

    def drawing_stopped(before):
        """A probe: true once the watcher has seen the window drawn on since it saw `before`
        drawings, and then nothing for a quarter of a second (the burst's timer ticks every 10 ms)."""
        last = {"count": None, "at": 0.0}

        def probe():
            session.expect_running(process, "the wait for a round of the burst")
            count = sum(1 for line in watched_lines() if line.startswith("damage"))
            if count != last["count"]:
                last.update(count=count, at=time.monotonic())
            return (True if count > before and time.monotonic() - last["at"] >= 0.25 else None), \
                f"{count - before} drawings since the key"
        return probe

    with open(watched_path, "w+b") as watched_file:
        watch = subprocess.Popen([watcher, str(window)], env=session.env, stdin=subprocess.DEVNULL,
                                 stdout=watched_file, stderr=subprocess.PIPE)
        try:
            def ready():
                if watch.poll() is not None:
                    raise Failure(f"present_watch exited with {watch.returncode}: {watch.stderr.read()!r}")
                return watched_lines()[:1] == ["ready"], "it has not said it is ready"
            wait_until("the watcher to be ready", ready)
            session.xdotool("key", "a")
            wait_for_view(session, process, "the first views", expected[0])
            # The rounds are waited for on the watcher's word: screenshots meanwhile would keep
            # the server busy, and it would be late with the presents it is watched making.
            for n in range(1, len(expected)):
                before = sum(1 for line in watched_lines() if line.startswith("damage"))
                session.xdotool("key", "a")
                wait_until(f"round {n} of the burst to stop drawing", drawing_stopped(before))
            wait_for_view(session, process, "the last round of the burst", expected[-1])
            session.xdotool("key", "a")
            frames, sent, span = copy_stats(session, process, "the last key")
            if len(expected) != 7 or frames < 300:
                raise Failure(f"the burst drew {frames} frames in {len(expected) - 1} rounds, fewer than its 300 in 6")
            expect_paced(sent, span)
            wait_until("the watcher to exit with the probe's window", lambda: (watch.poll(), "it is still running"))
            if watch.returncode != 0:
                raise Failure(f"present_watch exited with {watch.returncode}: {watch.stderr.read()!r}")
        finally:
            if watch.poll() is None:
                watch.kill()
                watch.wait()
            watch.stderr.close()
    watched = watched_lines()[1:]

    output = next(o for p, o in session.processes if p is process)
    output.seek(0)
    stats = output.read().decode(errors="replace")
    paced = re.search(r"^copies: presents paced by X Present's vertical blanks, ([0-9.]+) Hz$", stats, re.M)
    if not paced or not 59.0 <= float(paced[1]) <= 61.0:
        raise Failure(f"the probe does not say it paced its presents by Present's blanks at 60 Hz: {stats!r}")
    period, refreshes, landed, near_blanks = presents_per_refresh(watched)
    if not 16000 <= period <= 17400:
        raise Failure(f"the server's blanks came every {period:.0f} us, not at 60 Hz")
    # The burst's six rounds of 50 frames, 10 ms apart, fill about 180 refreshes.
    if landed < 120:
        raise Failure(f"only {landed} presents landed while the watcher watched")
    # Paced at an arbitrary phase, half the presents or more land by a blank; locked to the blanks,
    # only those a busy server is late with, up to 6 in 100 seen under a sanitizer with the whole
    # suite running beside it.
    if near_blanks > landed // 10:
        raise Failure(f"{near_blanks} of {landed} presents landed within {BLANK_BAND_US} us of a blank")
    # A present sent before a blank that a busy server makes after it shares the next refresh
    # with that refresh's own: rare, and only while the machine is loaded.
    crowded = sorted((refresh, presents) for refresh, presents in refreshes.items() if len(presents) > 1)
    if len(crowded) > len(refreshes) // 50:
        raise Failure(f"{len(crowded)} of {len(refreshes)} refreshes had more than one present (their blank's "
                      f"number, and each present's milliseconds after it): {crowded[:10]!r}")


SCENARIOS = {
    "save-frames": scenario_save_frames,
    "save-key": scenario_save_key,
    "hack-switches": scenario_hack_switches,
    "save-click": scenario_save_click,
    "configure-ok": scenario_configure_ok,
    "configure-cancel": scenario_configure_cancel,
    "configure-close": scenario_configure_close,
    "configure-refused": scenario_configure_refused,
    "save-signals": scenario_save_signals,
    "configure-signals": scenario_configure_signals,
    "configure-hidpi": scenario_configure_hidpi,
    "no-display": scenario_no_display,
    "present-dirty": scenario_present_dirty,
    "mirror-readback": scenario_mirror_readback,
    "stretch-rows": scenario_stretch_rows,
    "moving-view": scenario_moving_view,
    "paced-view": scenario_paced_view,
    "save-paced": scenario_save_paced,
    "present-paced": scenario_present_paced,
}


def sanitized():
    """True when the program runs under the sanitizers, whose options the environment sets."""
    return any(key.endswith("SAN_OPTIONS") for key in os.environ)


def name_blocked_calls():
    """A call that blocks past every bounded wait would be killed by the test runner unseen: when
    the test's deadline comes, the stack of each thread is printed first."""
    deadline = os.environ.get("KOPARU_E2E_DEADLINE")
    if deadline:
        faulthandler.dump_traceback_later(int(deadline))


def run(scenarios, scenario, name, program, tools, **session_options):
    """Runs one of `scenarios` in a Session: 0 when it passed, 1 when it failed, and SKIPPED when
    one of `tools` is not installed."""
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed", file=sys.stderr)
        return SKIPPED
    name_blocked_calls()
    try:
        with Session(name, os.path.abspath(program), **session_options) as session:
            scenarios[scenario](session, SAVERS.get(name))
    except Failure as failure:
        print(f"{name} {scenario}: {failure}", file=sys.stderr)
        return 1
    return 0


def main(argv):
    probes = ("present-dirty", "mirror-readback", "stretch-rows", "moving-view", "paced-view", "present-paced")
    # save-paced takes the program's frame_dump tool after it, present-paced the watcher.
    arguments = 5 if len(argv) > 1 and argv[1] in ("save-paced", "present-paced") else 4
    if len(argv) != arguments or argv[1] not in SCENARIOS or (argv[2] not in SAVERS and argv[1] not in probes):
        print(__doc__, file=sys.stderr)
        return 2
    scenarios = dict(SCENARIOS)
    if arguments == 5:
        scenarios["save-paced"] = lambda session, saver: scenario_save_paced(session, saver, argv[4])
        scenarios["present-paced"] = lambda session, saver: scenario_present_paced(session, saver, argv[4])
    return run(scenarios, argv[1], argv[2], argv[3], ("Xvfb", "xdotool", "xwininfo", "import", "convert"),
               display=argv[1] != "no-display")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
