#!/usr/bin/python3
"""Checks that every #include of the sources runs with the layering, never against it.

    check_includes.py SOURCE-FOLDER

Savers stand on the shell, the shell on the Win32 surface (platform/win32.h); inside platform/,
KERNEL, USER and GDI stand on the back-end door (platform/backend.h), and the back ends implement
that door with the display logic of platform/display/ and their own system's headers. Each
source file belongs to the room its folder names, and each room may include only what its row of
ROOMS allows. Prints one line per include that runs against the table, naming the file, the line
and the include, and exits with 1 if there is any; with 0, silently, if there is none.

Tests beside the code (a name with "_test") may also use the test support and the headless back
end, which they run on; the folders of tests, benchmarks, fuzzers and tools reach inside whatever
they test and are not checked.
"""

import fnmatch
import os
import re
import sys

WIN32 = "platform/win32.h"
# The native start-up calls that Win32 lacks (PlatformInitialize and its kin), beside win32.h.
START = "platform/platform.h"
DOOR = "platform/backend.h"
DISPLAY = "platform/display/"
CORE = ["platform/kernel/", "platform/user/", "platform/gdi/"]
BACK_END = [DOOR, WIN32, START, DISPLAY]

# The display systems' headers, by the system they belong to.
SYSTEM_HEADERS = {
    "X11": ["X11/*", "xcb/*"],
    "SDL": ["SDL.h", "SDL_*.h", "SDL2/*"],
    "Wayland": ["wayland-*.h", "xkbcommon/*", "libdecor*", "EGL/*", "GL/*"],
}

# (room, its folder, what its quoted includes may name, the display systems it may use). A file
# belongs to the first row whose folder holds it, at any depth; "*" stands for any one folder
# name, "{own}" for the room's own folder. Display logic uses no system at all (None): the
# standard library only, and the platform's own types and style bits from win32.h (a window's
# placement reads its style, the pointer is a POINT).
ROOMS = [
    ("display logic", "platform/display", ["{own}", WIN32], None),
    ("KERNEL, USER and GDI", "platform/kernel", CORE + [WIN32, DOOR, START], []),
    ("KERNEL, USER and GDI", "platform/user", CORE + [WIN32, DOOR, START], []),
    ("KERNEL, USER and GDI", "platform/gdi", CORE + [WIN32, DOOR, START], []),
    ("a back end", "platform/headless", ["{own}"] + BACK_END, []),
    ("a back end", "platform/x11", ["{own}"] + BACK_END, ["X11"]),
    # SDL's windows and input sit on the Xlib work of x11/; never the other way round.
    ("a back end", "platform/sdl", ["{own}", "platform/x11/"] + BACK_END, ["SDL", "X11"]),
    ("a back end", "platform/wayland", ["{own}"] + BACK_END, ["Wayland"]),
    # The native start-up sets KERNEL's command line and picks a back end: it stands above them all.
    ("the native start-up", "platform/startup",
     ["{own}", "platform/sdl/", "platform/x11/", "platform/wayland/", "platform/kernel/process.h"] + BACK_END, []),
    (None, "platform/*", [], []),
    ("the top of platform/", "platform", [WIN32], []),
    ("a program's start", "programs", ["{own}", "savers/", "shell/", "resources/", WIN32, START], []),
    ("the savers' common code", "savers/common", ["{own}", "shell/", "resources/", WIN32, START], []),
    ("a saver", "savers/*", ["{own}", "savers/common/", "shell/", "resources/", WIN32], []),
    ("the shell", "shell", ["{own}", WIN32], []),
    ("the resources", "resources", ["{own}", WIN32], []),
]
# What a test beside the code may use besides what its room may: the test support, and the
# headless back end it runs on.
TEST_EXTRAS = ["tests/support/", START, "platform/headless/headless.h"]
# And what the tests of a room reach inside of, beyond it: the shared resources' test checks how
# KERNEL reads them.
TEST_REACH = {"resources": ["platform/kernel/"]}
# Folders of tests, benchmarks, fuzzers and tools: they reach inside what they test.
UNCHECKED = ["tests/", "bench/", "fuzz/", "tools/"]
CHECKED = ["platform/", "programs/", "savers/", "shell/", "resources/"]
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp", ".inl", ".rc")

# The standard library's headers, C++ and C: all that display logic may include.
STANDARD = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
exception execution expected filesystem format forward_list fstream functional future
initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory
memory_resource mutex new numbers numeric optional ostream print queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
stop_token streambuf string string_view syncstream system_error thread tuple type_traits
typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
assert.h complex.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h
setjmp.h signal.h stdalign.h stdarg.h stdatomic.h stdbool.h stddef.h stdint.h stdio.h stdlib.h
stdnoreturn.h string.h tgmath.h threads.h time.h uchar.h wchar.h wctype.h
""".split())
# What the tests of display logic may include besides the standard library.
DISPLAY_TEST_HEADERS = ["gtest/*"]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def is_test(path):
    return "_test" in os.path.basename(path)


def room_of(path):
    """The row of ROOMS that `path` (relative to the source folder, with slashes) belongs to, and
    the room's own folder; (None, None) for a file that no row places."""
    folders = path.split("/")[:-1]
    for row in ROOMS:
        pattern = row[1].split("/")
        if len(folders) >= len(pattern) and all(fnmatch.fnmatchcase(f, p) for f, p in zip(folders, pattern)):
            if len(folders) > len(pattern) and row[1] == "platform":
                continue
            if row[0] is None:
                return None, None
            return row, "/".join(folders[:len(pattern)]) + "/"
    return None, None


def system_of(header):
    for system, patterns in SYSTEM_HEADERS.items():
        if any(fnmatch.fnmatchcase(header, p) for p in patterns):
            return system
    return None


def allowed(target, entries, own):
    for entry in entries:
        entry = own if entry == "{own}" else entry
        if target == entry or (entry.endswith("/") and target.startswith(entry)):
            return True
    return False


def describe(entries, own):
    return ", ".join((own if e == "{own}" else e) for e in entries)


def project_target(root, path, name, quoted):
    """The included file as a path from the source folder, looked for as the compiler does (a
    quoted name beside the includer first, then from the source folder), or None when the name is
    no file of the project (a system header)."""
    if quoted:
        beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, beside)):
            return beside
    if os.path.isfile(os.path.join(root, name)) or (quoted and "/" in name):
        return os.path.normpath(name).replace(os.sep, "/")
    return None


def faults_of_file(root, path, lines):
    """Each include of one file that runs against the table, as (line number, include, why)."""
    if any(path.startswith(folder) for folder in UNCHECKED):
        return []
    row, own = room_of(path)
    if row is None:
        return [(0, "", "no row of the layering table places this folder: give it one")]
    room, _, may_include, systems = row
    test = is_test(path)
    quoted = may_include + (TEST_EXTRAS + TEST_REACH.get(row[1], []) if test else [])
    faults = []
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        kind, name = match.groups()
        written = f"{kind}{name}{'>' if kind == '<' else kind}"
        target = project_target(root, path, name, kind == '"')
        if target is not None:
            if not allowed(target, quoted, own):
                faults.append((number, written, f"{own} ({room}) may include only {describe(quoted, own)}"))
            continue
        if systems is None:
            if name not in STANDARD and not (test and any(fnmatch.fnmatchcase(name, p) for p in DISPLAY_TEST_HEADERS)):
                faults.append((number, written, f"{own} ({room}) knows no system: the standard library only"))
            continue
        system = system_of(name)
        if system is not None and system not in systems:
            uses = " and ".join(systems) if systems else "no display system"
            faults.append((number, written, f"{own} ({room}) uses {uses}, not {system}"))
    return faults


def sources(root):
    for folder in CHECKED:
        top = os.path.join(root, folder)
        for directory, subfolders, files in os.walk(top):
            subfolders[:] = sorted(s for s in subfolders if not s.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(directory, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def check(root):
    """Every fault of the tree under `root`, as printable lines."""
    faults = []
    for path, full in sources(root):
        with open(full, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        for number, written, why in faults_of_file(root, path, lines):
            where = f"{path}:{number}" if number else path
            faults.append(f"{where}: includes {written}: {why}" if written else f"{where}: {why}")
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
