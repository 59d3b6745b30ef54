#!/usr/bin/python3
"""The native program's command line, run on the real program without a display.

    command_line_e2e.py SCENARIO PROGRAM-NAME PROGRAM-PATH BUILD-FOLDER

Scenarios:
  command-line   a table of command lines: --help and -h print the usage and exit 0 (in Japanese
                 in a Japanese locale), --version
                 one line and 0, an unknown "--" option one line on standard error and 2; the
                 modes, -root, -window-id and the options reach the run they ask for (which,
                 with no display, says so in one line and exits 0 after save mode, 1 after the
                 dialog); a value that is no number is one more line; nothing writes control.ini
  descriptions   the manual pages (English and Japanese) and xscreensaver's description file, as
                 `cmake --install` puts them: the pages render without a warning; the file follows
                 xscreensaver-settings' rules, each option in it is taken by the program at its low,
                 high and default values, each number is a slider within the range --help lists,
                 with its default, and -fps is a check box
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from x_displays import unused_display

TIMEOUT = 30
SKIPPED = 77


class Failure(Exception):
    pass


class Runner:
    """Runs the program with a settings folder of its own and no display at all."""

    def __init__(self, name, program):
        self.name = name
        self.program = os.path.abspath(program)
        self.folder = tempfile.mkdtemp(prefix="koparu-cli-")
        self.config = os.path.join(self.folder, "config")
        self.profile = os.path.join(self.config, "koparu", "control.ini")
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XSCREENSAVER_WINDOW", "LANG", "LC_MESSAGES")}
        # English texts, whatever the machine's locale; the Japanese ones are asked for by name.
        self.env.update(XDG_CONFIG_HOME=self.config, HOME=self.folder, XDG_RUNTIME_DIR=self.folder, LC_ALL="C.UTF-8")

    def run(self, arguments, locale=None):
        """The program with `arguments`; `locale`, if given, is the variables of its locale."""
        env = self.env
        if locale is not None:
            env = {key: value for key, value in self.env.items() if key != "LC_ALL"}
            env.update(locale)
        try:
            result = subprocess.run([self.program, *arguments], env=env, cwd=self.folder, capture_output=True,
                                    stdin=subprocess.DEVNULL, timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure(f"{self.name} {arguments} did not exit within {TIMEOUT} s")
        if os.path.exists(self.profile):
            raise Failure(f"{self.name} {arguments} wrote control.ini: {open(self.profile, 'rb').read()!r}")
        return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8", "replace")

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


NO_DISPLAY = "no display to show on"
# An X display no server has: the run that -display sends there says it cannot open it.
ABSENT_DISPLAY = unused_display()
ROOT_NO_DISPLAY = "--root names a window, but DISPLAY is not set"


def window_no_display(value):
    return f"--window-id {value} names a window, but DISPLAY is not set"


def complaint(option, value=None):
    what = f"'{value}' is not a number" if value is not None else "needs a number"
    return f"option '{option}'" + (": " if value is not None else " ") + what + "; the profile's setting is used"


def unknown(option):
    return f"unrecognized option '{option}'"


# Each command line, the exit code, and what standard error says, line by line after the program's
# name: the run the line asks for, with no display, says NO_DISPLAY (save mode exits 0, the dialog 1).
TABLE = [
    (["--bogus"], 2, [unknown("--bogus")]),
    (["/s", "--bogus"], 2, [unknown("--bogus")]),
    (["/s", "--speed", "5", "--bogus=1"], 2, [unknown("--bogus")]),
    (["--help=yes"], 2, ["option '--help' takes no value"]),
    (["--window-id"], 2, ["option '--window-id' needs a window id"]),
    (["-window-id"], 2, ["option '--window-id' needs a window id"]),
    (["/s"], 0, [NO_DISPLAY]),
    (["/S"], 0, [NO_DISPLAY]),
    (["-s"], 0, [NO_DISPLAY]),
    (["s"], 0, [NO_DISPLAY]),
    (["/s", "1234"], 0, [NO_DISPLAY]),
    (["/c"], 1, [NO_DISPLAY]),
    (["-c"], 1, [NO_DISPLAY]),
    ([], 1, [NO_DISPLAY]),
    (["/p", "1234"], 1, [NO_DISPLAY]),
    (["/a"], 1, [NO_DISPLAY]),
    (["-x"], 1, [NO_DISPLAY]),
    (["-s", "1234"], 1, [NO_DISPLAY]),
    (["-help"], 1, [NO_DISPLAY]),
    (["--", "--help"], 1, [NO_DISPLAY]),
    (["-root"], 0, [ROOT_NO_DISPLAY]),
    (["--root"], 0, [ROOT_NO_DISPLAY]),
    (["/s", "-root"], 0, [ROOT_NO_DISPLAY]),
    (["/c", "-root"], 1, [NO_DISPLAY]),
    (["-window-id", "0x2a"], 0, [window_no_display("0x2a")]),
    (["--window-id", "42"], 0, [window_no_display("42")]),
    (["--window-id=0x2a", "-root"], 0, [window_no_display("0x2a")]),
    (["/s", "--speed", "120"], 0, [NO_DISPLAY]),
    (["-s", "--speed=70000"], 0, [NO_DISPLAY]),
    (["/s", "--speed", "fast"], 0, [complaint("--speed", "fast"), NO_DISPLAY]),
    (["/s", "--speed"], 0, [complaint("--speed"), NO_DISPLAY]),
    (["/c", "--speed", "x"], 1, [complaint("--speed", "x"), NO_DISPLAY]),
    # xscreensaver's switches for every hack: with -s or with no mode at all they mean save mode.
    (["-fps"], 0, [NO_DISPLAY]),
    (["--fps"], 0, [NO_DISPLAY]),
    (["-s", "-fps"], 0, [NO_DISPLAY]),
    (["-fps", "-s"], 0, [NO_DISPLAY]),
    (["-root", "-fps"], 0, [ROOT_NO_DISPLAY]),
    (["-s", "-visual", "default"], 0, [NO_DISPLAY]),
    (["-s", "-install"], 0, [NO_DISPLAY]),
    (["-s", "-mono"], 0, [NO_DISPLAY]),
    (["-window"], 0, [NO_DISPLAY]),
    (["--window", "--mono", "--install"], 0, [NO_DISPLAY]),
    (["/c", "-fps"], 1, [NO_DISPLAY]),
    (["-s", "-display", ABSENT_DISPLAY], 0, [f"cannot open X display {ABSENT_DISPLAY}"]),
    (["--display=" + ABSENT_DISPLAY], 0, [f"cannot open X display {ABSENT_DISPLAY}"]),
    (["-s", "-display"], 2, ["option '--display' needs a display name"]),
    (["-s", "-visual"], 2, ["option '--visual' needs a visual"]),
    (["--fps=1"], 2, ["option '--fps' takes no value"]),
]


def expect(runner, arguments, code, lines, out=""):
    """A run's exit code, its standard output (unless `out` is None), and its standard error: one
    line for each of `lines`, each beginning with the program's name and that text."""
    got_code, got_out, got_err = runner.run(arguments)
    said = got_err.splitlines()
    matches = len(said) == len(lines) and all(text.startswith(f"{runner.name}: {line}")
                                              for text, line in zip(said, lines))
    if got_code != code or not matches or (out is not None and got_out != out):
        raise Failure(f"{runner.name} {arguments}: exit {got_code}, stdout {got_out[:300]!r}, stderr {got_err!r};\n"
                      f"  expected exit {code} and the lines {lines}")
    return got_out


def options_of_help(text):
    """The options --help lists with their ranges and defaults: {name: (low, high, default)}."""
    found = {}
    for match in re.finditer(r"^  --([a-z-]+) N +.+: (-?\d+) to (-?\d+), default (-?\d+)$", text, re.M):
        found[match.group(1)] = tuple(int(match.group(n)) for n in (2, 3, 4))
    return found


def scenario_command_line(runner):
    for arguments, code, lines in TABLE:
        expect(runner, arguments, code, lines, out="")
    usage = expect(runner, ["--help"], 0, [], out=None)
    for arguments in (["-h"], ["/s", "--help", "--bogus"], ["--speed", "x", "--help"]):
        if expect(runner, arguments, 0, [], out=None) != usage:
            raise Failure(f"{runner.name} {arguments} printed another text than --help")
    switches = ["-fps, --fps", "-root, --root", "-window-id ID, --window-id ID", "-display NAME, --display NAME",
                "-visual V, -install, -mono, -window", "--version", "/s, -s, s", "/c, -c, c", "--speed N",
                f'"{runner.name}"  {runner.name} -s  \\n\\']
    wanted = [f"Usage: {runner.name} [MODE] [OPTION]...", f"[ScreenSaver.{runner.name}] of {runner.profile}"]
    missing = [text for text in wanted + switches if text not in usage]
    if missing or not options_of_help(usage):
        raise Failure(f"{runner.name} --help lacks {missing}:\n{usage}")
    # Each setting by its English name, its dialog's Japanese label beside it.
    unnamed = [line for line in usage.splitlines() if re.match(r"  --[a-z-]+ N ", line)
               and not re.search(r"[A-Za-z].* \[[^]]*[^\x00-\x7f][^]]*\]: ", line)]
    if unnamed:
        raise Failure(f"{runner.name} --help names these without an English name and a Japanese label: {unnamed}")
    # In a Japanese locale, by whichever variable says so first, the same in Japanese.
    for locale in ({"LANG": "ja_JP.UTF-8"}, {"LC_MESSAGES": "ja_JP.UTF-8", "LANG": "C"},
                   {"LC_ALL": "ja_JP.UTF-8", "LANG": "C"}):
        code, japanese, said = runner.run(["--help"], locale=locale)
        missing = [text for text in [f"使い方: {runner.name}", f"[ScreenSaver.{runner.name}]", *switches]
                   if text not in japanese]
        if code != 0 or said or missing:
            raise Failure(f"{runner.name} --help with {locale}: exit {code}, stderr {said!r}, lacks {missing}")
    code, english, _ = runner.run(["--help"], locale={"LC_ALL": "C", "LANG": "ja_JP.UTF-8"})
    if english != usage:
        raise Failure(f"{runner.name} --help with LC_ALL=C over a Japanese LANG is not the English text")
    version = expect(runner, ["--version"], 0, [], out=None)
    if not re.fullmatch(rf"{runner.name} \d+\.\d+\.\d+\n", version):
        raise Failure(f"{runner.name} --version printed {version!r}")


def check_manual_page(page):
    """The page, gzipped as it is installed, renders without a warning; its text as man shows it."""
    with gzip.open(page) as f:
        source = f.read()
    for command, given in ((["groff", "-k", "-Tutf8", "-ww", "-z", "-man"], source),
                           (["man", "--warnings", "-l", page], b"")):
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MAN_KEEP_STDERR="1")
        result = subprocess.run(command, capture_output=True, env=env, input=given, timeout=TIMEOUT)
        if result.returncode != 0 or result.stderr:
            raise Failure(f"{' '.join(command)}: exit {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result.stdout.decode("utf-8")


def xscreensaver_options(path, name):
    """The file read as xscreensaver-settings reads it, with its rules: the options as
    {name: (widget, arg or (set, unset), low, high, default)}."""
    root = ElementTree.parse(path).getroot()
    if root.tag != "screensaver" or root.get("name") != name or not root.get("_label"):
        raise Failure(f"{path}: not a <screensaver name=\"{name}\" _label=...>: {root.tag} {root.attrib}")
    options = {}
    switches = []
    for child in root:
        if child.tag == "command":
            switches.append(child.get("arg"))
        elif child.tag == "number":
            arg, low, high, default = (child.get(key) for key in ("arg", "low", "high", "default"))
            if child.get("type") not in ("slider", "spinbutton") or not child.get("_label") or not arg:
                raise Failure(f"{path}: number {child.attrib} lacks a type, a label or an arg")
            if arg.count("%") != 1 or any("." in value for value in (low, high, default)):
                raise Failure(f"{path}: number {child.get('id')}: arg {arg!r} or an integral range")
            low, high, default = int(low), int(high), int(default)
            if not low <= default <= high or low == high:
                raise Failure(f"{path}: number {child.get('id')}: default {default} out of [{low}, {high}]")
            switches.append(arg.split()[0])
            options[child.get("id")] = (child.get("type"), arg, low, high, default)
        elif child.tag == "boolean":
            pair = (child.get("arg-set"), child.get("arg-unset"))
            if (pair[0] is None) == (pair[1] is None) or not child.get("_label"):
                raise Failure(f"{path}: boolean {child.attrib}: one of arg-set and arg-unset, and a label")
            switches.append(pair[0] or pair[1])
            options[child.get("id")] = ("boolean", pair, 0, 1, int(pair[1] is not None))
        elif child.tag != "_description":
            raise Failure(f"{path}: a tag xscreensaver-settings does not know: <{child.tag}>")
    for switch in switches:
        if not switch or not switch.startswith("-"):
            raise Failure(f"{path}: switch does not begin with hyphen: {switch!r}")
    if len(set(switches)) != len(switches):
        raise Failure(f"{path}: a duplicate switch among {switches}")
    if not root.findtext("_description", "").strip():
        raise Failure(f"{path}: no description")
    return [s for s in switches if s not in (o[1].split()[0] for o in options.values() if o[0] != "boolean")], options


def scenario_descriptions(runner, build):
    prefix = os.path.join(runner.folder, "prefix")
    result = subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True,
                            stdin=subprocess.DEVNULL, timeout=120)
    if result.returncode != 0:
        raise Failure(f"cmake --install failed: {result.stderr.decode(errors='replace')}")
    page = os.path.join(prefix, "share", "man", "man6", f"{runner.name}.6.gz")
    japanese_page = os.path.join(prefix, "share", "man", "ja", "man6", f"{runner.name}.6.gz")
    config = os.path.join(prefix, "share", "xscreensaver", "config", f"{runner.name.lower()}.xml")
    for path in (page, japanese_page, config, os.path.join(prefix, "bin", runner.name)):
        if not os.path.isfile(path):
            raise Failure(f"cmake --install did not install {os.path.relpath(path, prefix)}")
    rendered = check_manual_page(page)
    japanese = check_manual_page(japanese_page)
    for text in ("EXIT STATUS", "XSCREENSAVER_WINDOW", "XDG_CONFIG_HOME", "control.ini", "--speed", "-fps, --fps",
                 "-display", "LC_MESSAGES", f'"{runner.name}"  {runner.name} -s'):
        if text not in rendered.replace("\u2010", "-"):
            raise Failure(f"the manual page of {runner.name} does not say {text!r}")
    for text in ("終了ステータス", "XSCREENSAVER_WINDOW", "control.ini", "--speed", "-fps, --fps",
                 f'"{runner.name}"  {runner.name} -s'):
        if text not in japanese.replace("\u2010", "-"):
            raise Failure(f"the Japanese manual page of {runner.name} does not say {text!r}")

    commands, options = xscreensaver_options(config, runner.name)
    usage = expect(runner, ["--help"], 0, [], out=None)
    listed = options_of_help(usage)
    # Each number on a slider over part of its range, or all of it, with the same default; and the
    # frame rate's check box.
    numbers = {name: option[2:] for name, option in options.items() if option[0] != "boolean"}
    if sorted(numbers) != sorted(listed):
        raise Failure(f"{config} offers {sorted(numbers)}, --help lists {sorted(listed)}")
    for name, (low, high, default) in numbers.items():
        whole_low, whole_high, whole_default = listed[name]
        if options[name][0] != "slider" or not whole_low <= low < high <= whole_high or default != whole_default:
            raise Failure(f"{config}: {name} is a {options[name][0]} over [{low}, {high}] with default {default}; "
                          f"--help gives [{whole_low}, {whole_high}] and {whole_default}")
    if options.get("fps") != ("boolean", ("-fps", None), 0, 1, 0):
        raise Failure(f"{config} has no check box for -fps: {options.get('fps')}")
    # Each option as xscreensaver-settings would pass it, at each end of its range and its default:
    # the run takes it (with no display: save mode's one line, exit 0).
    for name, (widget, arg, low, high, default) in options.items():
        for value in (low, high, default):
            if widget == "boolean":
                argument = (arg[0] if value else arg[1]) or []
                argument = argument.split() if argument else []
            else:
                argument = arg.replace("%", str(value)).split()
            expect(runner, [*commands, *argument], 0, [NO_DISPLAY], out="")


def main(argv):
    if len(argv) != 5 or argv[1] not in ("command-line", "descriptions"):
        print(__doc__, file=sys.stderr)
        return 2
    _, scenario, name, program, build = argv
    build = os.path.abspath(build)
    if scenario == "descriptions" and not (shutil.which("groff") and shutil.which("man")):
        print("groff or man is not installed", file=sys.stderr)
        return SKIPPED
    runner = Runner(name, program)
    try:
        if scenario == "command-line":
            scenario_command_line(runner)
        else:
            scenario_descriptions(runner, build)
    except Failure as failure:
        print(f"FAILED: {scenario} {name}: {failure}", file=sys.stderr)
        return 1
    finally:
        runner.remove()
    print(f"passed: {scenario} {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
