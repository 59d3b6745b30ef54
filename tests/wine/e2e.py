#!/usr/bin/python3
"""One saver of the Windows build, run whole under Wine on a display of its own.

  e2e.py --program KOPARU2 --scr KOPARU2.scr --locale C|ja --probe acp_probe.exe [--frames frame_dump]

Starts Xvfb (640x480, 24 bits) on a free display and makes a fresh Wine prefix in a temporary
folder, both under the given Unix locale, then runs the program there:

- save mode: a key ends it with exit code 0, and so does a click;
- configuration mode: values typed into the dialog and Enter land in the prefix's control.ini as
  code page 932 text under the program's own section, beside another program's section that stays
  as it was; Esc writes nothing; F1 shows the About box over the dialog; the exit code is 1;
- a control.ini that cannot be written: Enter shows a message box owned by the dialog that names
  the file and the reason; Enter dismisses it, the dialog is still there, and the file is as it
  was (--box-probe reads the box's texts);
- KOPARU2 and KOPARUII: a screenshot equals, pixel for pixel, one of the frames that the native
  build computes on its headless back end for the same screen and settings (--frames);
- KOPARU3: the screenshot shows the sprites composited through their mask (mask_check.py).

Every wait polls for a condition under a deadline.
"""

import argparse
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

import mask_check
import pe_resources

WIDTH, HEIGHT = 640, 480
LOCALES = {"C": "C", "ja": "ja_JP.UTF-8"}
FONT_LINKS = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink"
JAPANESE_FONT = "ipag.ttf,IPAGothic"  # fonts-ipafont-gothic
JAPANESE_LINKED_FONTS = ("Tahoma", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif", "MS Sans Serif")
DIALOG_CAPTION = "コパルーの設定"
ABOUT_CAPTION = "コパルーについて"
REFUSED_CAPTION = "コパルー"
REFUSED_TEXT = "設定を保存できませんでした。\n\nC:\\windows\\control.ini\nアクセスが拒否されました。"
SECTIONS = {"KOPARU3": "ScreenSaver.KOPARU3", "KOPARUII": "ScreenSaver.KOPARUII", "KOPARU2": "ScreenSaver.KOPARU2"}

# What each dialog is given, field by field in tab order, and the profile lines OK must write, in
# order: each setting in its width (the speed keeps 16 bits, the count is held to 1..200) and as
# the unsigned decimal text of its 32 bits.
TYPED = {
    "KOPARU3": ["65537", "500", "-7", "33", "-12", "5"],
    "KOPARUII": ["70000", "-5", "77", "-9", "3"],
    "KOPARU2": ["65539"],
}
WRITTEN = {
    "KOPARU3": [("コパルーの速度", "1"), ("こぱるの数", "200"), ("x座標", "4294967289"), ("y座標", "33"),
                ("x速度", "4294967284"), ("y速度", "5"), ("PWProtected", "0")],
    "KOPARUII": [("コパルーの速度", "4464"), ("x座標", "4294967291"), ("y座標", "77"), ("x速度", "4294967287"),
                 ("y速度", "3"), ("PWProtected", "0")],
    "KOPARU2": [("コパルーの速度", "3"), ("PWProtected", "0")],
}
# Ticks the native build computes to cover what a screenshot can show: KOPARU2's whole cycle at
# 640 pixels across (320 ticks), and KOPARUII's path for longer than the captures take to match.
NATIVE_TICKS = {"KOPARU2": 321, "KOPARUII": 1600}
CAPTURE_SECONDS = 30
MATCHES_WANTED = 3
# The frames that must be among those matched: for KOPARU2 a square that StretchBlt shrinks on
# both axes (side below 82) and one that it enlarges on both (side above 103); for KOPARUII one
# after the sprite has turned at the bottom edge (with the default start and step it crosses
# that edge on tick 25 and moves up from tick 26 on).
FRAMES_WANTED = {
    "KOPARU2": lambda ticks: any(t < 41 for t in ticks) and any(52 <= t <= 320 for t in ticks),
    "KOPARUII": lambda ticks: any(t >= 26 for t in ticks),
}


class Failure(Exception):
    pass


def wait_for(condition, what, timeout=30.0, interval=0.05):
    """Polls `condition` until it returns something true, which it returns; fails at the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def cp932_line(key, value):
    return key.encode("cp932") + b"=" + value.encode("ascii")


class Session:
    """An Xvfb display and a fresh Wine prefix, both gone when the session ends."""

    def __init__(self, locale):
        self.folder = tempfile.mkdtemp(prefix="koparu-e2e-")
        self.env = dict(os.environ)
        for name in list(self.env):
            if name.startswith("LC_") or name in ("LANG", "LANGUAGE", "WINEPREFIX", "DISPLAY"):
                del self.env[name]
        self.env.update(LANG=locale, LC_ALL=locale, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                        WINEPREFIX=os.path.join(self.folder, "prefix"))
        self.xvfb = None
        self.programs = []

    def __enter__(self):
        try:
            self._begin()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _begin(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT), "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        subprocess.run(["wineboot", "-i"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=300)
        # Unmanaged windows: with no window manager on the display, Wine then gives the keyboard
        # focus to the window it activates, as Windows does.
        subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "N", "/f"],
                       env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        # Japanese text in the fonts of the C locale: Wine links the message boxes' font to a
        # Japanese one (IPAGothic, from fontconfig) for the characters it lacks, as Windows links
        # its fonts to its own Japanese ones.
        for font in JAPANESE_LINKED_FONTS:
            subprocess.run(["wine", "reg", "add", FONT_LINKS, "/v", font, "/t", "REG_MULTI_SZ",
                            "/d", JAPANESE_FONT, "/f"],
                           env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)
        # One Wine session for all the runs, as one Windows session would be: the server does not
        # end and restart between two programs.
        subprocess.run(["wineserver", "-p"], env=self.env, timeout=120)

    def __exit__(self, *exc):
        for program in self.programs:
            if program.poll() is None:
                program.kill()
                program.wait()
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.xvfb is not None:
            self.xvfb.terminate()
            self.xvfb.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    @property
    def control_ini(self):
        return os.path.join(self.env["WINEPREFIX"], "drive_c", "windows", "control.ini")

    def profile_bytes(self):
        try:
            with open(self.control_ini, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def set_profile(self, data):
        if data is None:
            if os.path.exists(self.control_ini):
                os.remove(self.control_ini)
            return
        with open(self.control_ini, "wb") as f:
            f.write(data)

    def start(self, *command, output=False):
        program = subprocess.Popen(["wine"] + list(command), env=self.env,
                                   stdout=subprocess.PIPE if output else subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.programs.append(program)
        return program

    def exit_code(self, program, timeout=30.0):
        try:
            return program.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within %.0f s" % timeout)

    def xdotool(self, *args):
        done = subprocess.run(["xdotool"] + list(args), env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=30)
        return done.stdout.decode("utf-8", "replace").split("\n") if done.returncode == 0 else []

    def windows(self, program, name=None):
        """The visible X windows of a program, optionally only those whose title is `name`.

        Titles are read from _NET_WM_NAME (UTF-8): under a C locale Wine sets WM_NAME to question
        marks, so "xdotool search --name" cannot find a Japanese title there."""
        found = [w for w in self.xdotool("search", "--onlyvisible", "--pid", str(program.pid)) if w]
        if name is None:
            return found
        return [w for w in found if (self.xdotool("getwindowname", w) or [""])[0] == name]

    def key(self, *keys):
        self.xdotool("key", "--delay", "30", *keys)

    def save_screenshot(self, file_name):
        """The screen as it is now, in the folder KOPARU_SCREENSHOTS names, if it names one."""
        folder = os.environ.get("KOPARU_SCREENSHOTS")
        if not folder:
            return
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["convert", "-size", "%dx%d" % (WIDTH, HEIGHT), "-depth", "8", "rgb:-",
                        "png:" + os.path.join(folder, file_name)], input=self.screenshot(), check=True)

    def screenshot(self):
        done = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "rgb:-"], env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
        if len(done.stdout) != WIDTH * HEIGHT * 3:
            raise Failure("a screenshot has %d bytes, not %d" % (len(done.stdout), WIDTH * HEIGHT * 3))
        return done.stdout


def code_page(session, probe):
    program = session.start(probe, output=True)
    output, _ = program.communicate(timeout=60)
    text = output.decode("ascii", "replace").strip()
    if not text.isdigit():
        raise Failure("the code page probe printed %r" % text)
    return int(text)


def take_focus(session, windows, what):
    """Waits until one of the windows that `windows()` returns has the keyboard focus.

    Wine sets the X focus itself when it activates an unmanaged window; under heavy load that has
    been seen not to happen, so after a while the test gives the focus itself, as a click would."""
    def focused():
        return (session.xdotool("getwindowfocus") or [""])[0] in windows()
    try:
        wait_for(focused, what, timeout=8)
    except Failure:
        ids = windows()
        if ids:
            session.xdotool("windowfocus", ids[0])
        wait_for(focused, what, timeout=20)


def start_saver(session, scr):
    started = time.monotonic()
    program = session.start(scr, "/s")
    wait_for(lambda: session.windows(program) or program.poll() is not None, "the saver window")
    if program.poll() is not None:
        raise Failure("the saver ended %.1f s after its start, before its window was seen (exit code %d)" %
                      (time.monotonic() - started, program.returncode))
    take_focus(session, lambda: session.windows(program), "the saver window to take the focus")
    return program


def save_mode(session, scr):
    for name, end in (("a key", lambda: session.key("space")), ("a click", lambda: session.xdotool("click", "1"))):
        program = start_saver(session, scr)
        end()
        code = session.exit_code(program)
        if code != 0:
            raise Failure("save mode ended by %s gave exit code %d, not 0" % (name, code))
        print("save mode: %s ends it with exit code 0" % name)


def open_dialog(session, scr):
    program = session.start(scr, "/c")
    dialog = wait_for(lambda: session.windows(program, DIALOG_CAPTION) or program.poll() is not None,
                      "the dialog %s" % DIALOG_CAPTION)
    if program.poll() is not None:
        raise Failure("the program ended before its dialog appeared (exit code %d)" % program.returncode)
    # The dialog is ready for keys once it has the focus.
    take_focus(session, lambda: dialog, "the dialog to take the focus")
    return program


def end_config(session, program, what):
    code = session.exit_code(program)
    if code != 1:
        raise Failure("configuration mode ended by %s gave exit code %d, not 1" % (what, code))


def sections(data):
    """The lines of each section of a profile file, as {name bytes: [line bytes]}."""
    result, current = {}, None
    for line in data.split(b"\r\n"):
        if line.startswith(b"[") and line.endswith(b"]"):
            current = line[1:-1]
            result[current] = []
        elif current is not None and line:
            result[current].append(line)
    return result


def config_mode(session, program_name, scr):
    # Another program's section is there already: only the program's own section may change.
    other = "KOPARU2" if program_name != "KOPARU2" else "KOPARU3"
    neighbour = b"[" + SECTIONS[other].encode() + b"]\r\n" + cp932_line("x速度", "5") + b"\r\n"

    session.set_profile(neighbour)
    program = open_dialog(session, scr)
    keys = []
    for n, value in enumerate(TYPED[program_name]):
        if n:
            keys.append("Tab")
        # xdotool names the characters typed: digits as themselves, '-' as "minus".
        keys += ["End"] + ["BackSpace"] * 12 + ["minus" if c == "-" else c for c in value]
    session.key(*keys)
    session.key("Return")
    end_config(session, program, "Enter")
    data = session.profile_bytes() or b""
    found = sections(data)
    own = found.get(SECTIONS[program_name].encode())
    expected = [cp932_line(k, v) for k, v in WRITTEN[program_name]]
    if own != expected:
        raise Failure("after Enter the section %s holds %r, not %r" % (SECTIONS[program_name], own, expected))
    if found.get(SECTIONS[other].encode()) != [cp932_line("x速度", "5")]:
        raise Failure("the section of %s changed: %r" % (other, data))
    print("configuration mode: the typed values landed in control.ini as code page 932 text:")
    for line in own:
        print("    %s    (%s)" % (line.hex(" "), line.decode("cp932")))

    session.set_profile(neighbour)
    program = open_dialog(session, scr)
    session.key("9", "Escape")
    end_config(session, program, "Esc")
    if session.profile_bytes() != neighbour:
        raise Failure("Esc changed control.ini: %r" % session.profile_bytes())
    print("configuration mode: Esc ends it with exit code 1 and writes nothing")

    session.set_profile(None)
    program = open_dialog(session, scr)
    session.key("F1")
    about = wait_for(lambda: session.windows(program, ABOUT_CAPTION), "the About box %s" % ABOUT_CAPTION,
                     timeout=15)
    if not session.windows(program, DIALOG_CAPTION):
        raise Failure("the dialog closed when the About box opened")
    take_focus(session, lambda: about, "the About box to take the focus")
    session.key("Return")
    wait_for(lambda: not session.windows(program, ABOUT_CAPTION), "the About box to close")
    take_focus(session, lambda: session.windows(program, DIALOG_CAPTION), "the dialog to take the focus back")
    session.key("Escape")
    end_config(session, program, "Esc after the About box")
    if session.profile_bytes() is not None:
        raise Failure("the About box and Esc wrote control.ini")
    print("configuration mode: F1 shows the About box %s over the dialog" % ABOUT_CAPTION)


def boxes(session, probe):
    """The dialogs and message boxes on the desktop, as box_probe.c prints them."""
    program = session.start(probe, output=True)
    output, _ = program.communicate(timeout=60)
    found = []
    for line in output.decode("ascii", "replace").splitlines():
        fields = dict(part.split("=", 1) for part in line.split()[1:] if "=" in part)
        if not line.startswith("box ") or set(fields) != {"title", "owner", "enabled", "text"}:
            continue
        found.append({"title": bytes.fromhex(fields["title"]).decode("utf-8"),
                      "owner": bytes.fromhex(fields["owner"]).decode("utf-8"),
                      "enabled": fields["enabled"] == "1",
                      "texts": [bytes.fromhex(t).decode("utf-8") for t in fields["text"].split(",") if t]})
    return found


def _refuses_writes(path):
    try:
        with open(path, "ab"):
            return False
    except OSError:
        return True


@contextlib.contextmanager
def read_only(path):
    """Makes the file refuse Wine's writes, and gives it back as it was; yields why it cannot, or None.

    Wine maps the read-only attribute to the Unix mode, which does not refuse root: as root the
    file is made immutable, or else covered by a read-only bind mount of itself."""
    undo, reason = [], None
    if os.geteuid() != 0:
        mode = os.stat(path).st_mode
        os.chmod(path, 0o444)
        undo.append(lambda: os.chmod(path, mode))
    elif subprocess.run(["chattr", "+i", path], stderr=subprocess.DEVNULL).returncode == 0:
        undo.append(lambda: subprocess.run(["chattr", "-i", path], check=True))
    elif subprocess.run(["mount", "--bind", path, path], stderr=subprocess.DEVNULL).returncode == 0:
        undo.append(lambda: subprocess.run(["umount", path], check=True))
        if subprocess.run(["mount", "-o", "remount,ro,bind", path], stderr=subprocess.DEVNULL).returncode != 0:
            reason = "a read-only bind mount was refused"
    else:
        reason = "neither chattr +i nor a bind mount works on this file system"
    if reason is None and not _refuses_writes(path):
        reason = "the file still takes writes"
    try:
        yield reason
    finally:
        for step in reversed(undo):
            step()


def refused_save(session, program_name, scr, probe):
    other = "KOPARU2" if program_name != "KOPARU2" else "KOPARU3"
    neighbour = b"[" + SECTIONS[other].encode() + b"]\r\n" + cp932_line("x速度", "5") + b"\r\n"
    session.set_profile(neighbour)
    with read_only(session.control_ini) as cannot:
        if cannot:
            print("refused save: SKIPPED, control.ini cannot be made read-only here: " + cannot)
            return
        program = open_dialog(session, scr)
        session.key("End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "7", "Return")
        box = wait_for(lambda: session.windows(program, REFUSED_CAPTION) or program.poll() is not None,
                       "the message box %s" % REFUSED_CAPTION, timeout=15)
        if program.poll() is not None:
            raise Failure("Enter on a read-only control.ini ended the dialog (exit code %d)" % program.returncode)
        seen = [b for b in boxes(session, probe) if b["title"] == REFUSED_CAPTION]
        if len(seen) != 1:
            raise Failure("the probe sees %d boxes %s: %r" % (len(seen), REFUSED_CAPTION, boxes(session, probe)))
        texts = [t.replace("\r\n", "\n") for t in seen[0]["texts"]]
        if REFUSED_TEXT not in texts:
            raise Failure("the message box says %r, not %r" % (texts, REFUSED_TEXT))
        if seen[0]["owner"] != DIALOG_CAPTION:
            raise Failure("the message box is owned by %r, not by the dialog" % seen[0]["owner"])
        if [b["enabled"] for b in boxes(session, probe) if b["title"] == DIALOG_CAPTION] != [False]:
            raise Failure("the dialog is not the one disabled window under the message box")
        take_focus(session, lambda: box, "the message box to take the focus")
        session.save_screenshot("refused-%s-wine-%s.png" % (program_name, session.env["LANG"].split("_")[0]))
        # F1 in the box opens nothing over it: Enter then closes the box itself.
        session.key("F1", "Return")
        wait_for(lambda: not session.windows(program, REFUSED_CAPTION), "the message box to close")
        if not session.windows(program, DIALOG_CAPTION) or program.poll() is not None:
            raise Failure("the dialog closed with the message box")
        take_focus(session, lambda: session.windows(program, DIALOG_CAPTION), "the dialog to take the focus back")
        session.key("Escape")
        end_config(session, program, "Esc after a refused save")
    if session.profile_bytes() != neighbour:
        raise Failure("the refused save changed control.ini: %r" % session.profile_bytes())
    print("refused save: a read-only control.ini gets a message box over the dialog saying %r; the dialog "
          "stays open and the file as it was" % REFUSED_TEXT)


def native_frames(tool, ticks):
    done = subprocess.run([tool, str(WIDTH), str(HEIGHT), str(ticks)], stdout=subprocess.PIPE, timeout=600)
    if done.returncode != 0:
        raise Failure("%s failed with exit code %d" % (tool, done.returncode))
    frames = {}
    for line in done.stdout.decode().split("\n"):
        if line:
            tick, crc = line.split()
            frames.setdefault(int(crc, 16), int(tick))
    if len(frames) < 2:
        raise Failure("the native build gave %d distinct frames" % len(frames))
    return frames


def native_frame(tool, tick, folder):
    path = os.path.join(folder, "frame.rgb")
    subprocess.run([tool, str(WIDTH), str(HEIGHT), str(tick), str(tick), path], check=True,
                   stdout=subprocess.DEVNULL, timeout=600)
    with open(path, "rb") as f:
        return f.read()


def frame_for_frame(session, program_name, scr, tool, frames):
    black = zlib.crc32(bytes(WIDTH * HEIGHT * 3))
    session.set_profile(None)
    program = start_saver(session, scr)
    started = time.monotonic()
    shots, matched, missed = 0, {}, 0
    # A capture can fall between two frames, so some screenshots match nothing; a black screen
    # would match the first ticks of KOPARU2 and prove nothing.
    def enough():
        return len(matched) >= MATCHES_WANTED and FRAMES_WANTED[program_name](matched)

    while time.monotonic() - started < CAPTURE_SECONDS and not enough():
        shot = session.screenshot()
        shots += 1
        crc = zlib.crc32(shot)
        if crc == black:
            continue
        tick = frames.get(crc)
        if tick is None:
            missed += 1
        elif tick not in matched:
            matched[tick] = shot
    print("frame for frame: %d screenshots, %d equal native ticks %s, %d match no frame" %
          (shots, len(matched), sorted(matched), missed))
    if not enough():
        raise Failure("too few screenshots equal a frame of the native build, or not the frames wanted")
    for tick, shot in matched.items():
        if native_frame(tool, tick, session.folder) != shot:
            raise Failure("the screenshot's hash matches native tick %d but its pixels differ" % tick)
    session.key("space")
    if session.exit_code(program) != 0:
        raise Failure("the saver did not end with exit code 0")
    print("frame for frame: each of those screenshots equals its native frame pixel for pixel")


def masked_field(session, scr):
    sprite, mask = pe_resources.sprite_and_mask(scr)
    # Many sprites, so that they overlap; a slow timer, so that screenshots fall between frames.
    section = b"[" + SECTIONS["KOPARU3"].encode() + b"]\r\n"
    session.set_profile(section + cp932_line("こぱるの数", "200") + b"\r\n" + cp932_line("コパルーの速度", "1500") + b"\r\n")
    program = start_saver(session, scr)

    def steady_field():
        first = session.screenshot()
        if first.count(0) == len(first):
            return None
        return first if session.screenshot() == first else None

    shot = wait_for(steady_field, "a steady frame of the field", timeout=30, interval=0.2)
    report = mask_check.check(shot, WIDTH, HEIGHT, sprite, mask)
    session.key("space")
    if session.exit_code(program) != 0:
        raise Failure("the saver did not end with exit code 0")
    print("masked compositing: " + report.summary())
    if not report.passed():
        raise Failure("the field shows a sprite's black box over another sprite: " + report.summary())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True, choices=sorted(SECTIONS))
    parser.add_argument("--scr", required=True)
    parser.add_argument("--locale", required=True, choices=sorted(LOCALES))
    parser.add_argument("--probe", required=True, help="a Windows program that prints GetACP()")
    parser.add_argument("--box-probe", required=True, help="a Windows program that prints the dialogs' texts")
    parser.add_argument("--frames", help="the native frame_dump tool of the program")
    args = parser.parse_args()
    if args.program != "KOPARU3" and not args.frames:
        parser.error("--frames is needed for %s" % args.program)
    if args.frames and not os.path.exists(args.frames):
        print("FAIL: %s is missing: build the native preset first" % args.frames)
        return 1

    started = time.monotonic()
    try:
        frames = native_frames(args.frames, NATIVE_TICKS[args.program]) if args.frames else None
        with Session(LOCALES[args.locale]) as session:
            acp = code_page(session, args.probe)
            print("LANG=%s: Wine's ANSI code page (GetACP) is %d" % (LOCALES[args.locale], acp))
            if args.locale == "ja" and acp != 932:
                raise Failure("LANG=ja_JP.UTF-8 gave code page %d, not 932: is the locale missing from "
                              "\"locale -a\"? (localedef -i ja_JP -f UTF-8 ja_JP.UTF-8)" % acp)
            save_mode(session, args.scr)
            config_mode(session, args.program, args.scr)
            refused_save(session, args.program, args.scr, args.box_probe)
            if args.program == "KOPARU3":
                masked_field(session, args.scr)
            else:
                frame_for_frame(session, args.program, args.scr, args.frames, frames)
    except Failure as failure:
        print("FAIL: %s" % failure)
        return 1
    print("%s under Wine with LANG=%s: passed in %.1f s" % (args.program, LOCALES[args.locale],
                                                           time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
