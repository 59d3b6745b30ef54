#!/usr/bin/python3
"""The Debian package, made and installed the way the README says, on a fresh Debian 12.

    deb_package_test.py SOURCE-FOLDER WORK-FOLDER [NATIVE-BUILD-FOLDER]

1. `cpack -G DEB` in the native build folder, when one is named, makes a package.
2. The README's commands for installing on Linux (the first indented block of its section
   "On Linux") run one by one in a scratch Debian 12 root made by debootstrap: every line but the
   last, which installs the build's tools and then configures, builds and packages a copy of the
   source folder, in one copy of that root; the last, `sudo apt install ./…deb`, in another, fresh
   one, so that the package has to bring every library it needs. The roots are root's own, so the
   lines run without their `sudo`; their apt answers yes and leaves recommended packages out.
3. The package's fields and files (`dpkg-deb`): name, version, architecture, section, library
   dependencies, the programs in /usr/bin, their manual pages (English and Japanese) and xscreensaver's
   description files,
   the desktop entries (desktop-file-validate), the icon at each of its sizes; the same files as the
   native build's package.
   Its `cmake --install build/package --prefix ~/.local` installs the same files.
   `lintian --pedantic` finds nothing wrong with it: no error, no warning, and no note of a missed
   hardening flag or a needless section (lintian is installed first when it is missing).
4. The installed programs run from the fresh root: each names its version; without a display each
   says so and exits as it should; on a private X server (Xvfb, on the host: the root shares its network and so the
   server's socket) each draws its animation and a key ends it, and KOPARU3's settings dialog
   opens and Esc closes it. Then the README's `sudo apt remove koparu` takes their files away.

The debootstrapped root and apt's downloads are kept in WORK-FOLDER for the next run; the roots
made from them are unmounted and removed when the test ends (after a kill, by the next run). It
needs root (for debootstrap, chroot and mount) and exits with 77 without it or without a tool it
needs.
"""

import glob
import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import run_e2e  # noqa: E402
from run_e2e import Failure  # noqa: E402

SKIPPED = 77
SUITE = "bookworm"
PROGRAMS = ("KOPARU3", "KOPARUII", "KOPARU2")
ICON_SIZES = (32, 48, 64, 128)
SOURCE_IN_ROOT = "/src/koparu"
# The README's build runs with this many jobs (`nproc` honours it): the test shares the machine.
BUILD_JOBS = "4"
TOOLS = ("debootstrap", "chroot", "mount", "umount", "dpkg-deb", "desktop-file-validate", "Xvfb", "xdotool",
         "xwininfo", "import")


def log(message):
    print(f"[{time.strftime('%H:%M:%S')}] {message}", flush=True)


def readme_route(source):
    """The command lines of the first indented block in the README's section "On Linux"."""
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    try:
        start = lines.index("## On Linux") + 1
    except ValueError:
        raise Failure("README.md has no section \"## On Linux\"")
    block = []
    for line in lines[start:]:
        if line.startswith("## "):
            break
        if line.startswith("    ") and line.strip():
            block.append(line.strip())
        elif block:
            break
    if len(block) < 2:
        raise Failure(f"README.md's section On Linux has no block of commands: {block}")
    if not re.fullmatch(r"sudo apt install \./\S+\.deb", block[-1]):
        raise Failure(f"the README's block should end by installing the package with apt: {block[-1]!r}")
    return block


def readme_command(source, command):
    """`command`, which the README gives in its text; the test runs it as given."""
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        if f"`{command}`" not in f.read():
            raise Failure(f"README.md no longer says `{command}`")
    return command


def without_sudo(line):
    return line[len("sudo "):] if line.startswith("sudo ") else line


def debian_mirror():
    """The first http(s) address of Debian's main archive that the machine's apt sources name for
    the suite, from one-line lists and deb822 .sources files alike."""
    found = []
    for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*")):
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except OSError:
            continue
        if path.endswith(".list"):
            for line in text.splitlines():
                words = re.sub(r"\[[^]]*\]", " ", line.split("#", 1)[0]).split()
                if len(words) >= 3 and words[0] == "deb":
                    found.append((words[1], [words[2]]))
        elif path.endswith(".sources"):
            for stanza in re.split(r"\n\s*\n", text):
                fields = {}
                for line in stanza.splitlines():
                    if ":" in line and not line.startswith(("#", " ")):
                        key, value = line.split(":", 1)
                        fields[key.strip().lower()] = value.split()
                if "deb" in fields.get("types", []) and fields.get("enabled", ["yes"]) != ["no"]:
                    found.extend((uri, fields.get("suites", [])) for uri in fields.get("uris", []))
    for uri, suites in found:
        if SUITE in suites and uri.startswith(("http://", "https://")):
            return uri
    return None


def run(command, what, **options):
    result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, **options)
    if result.returncode != 0:
        said = (result.stdout + result.stderr).decode("utf-8", "replace")
        raise Failure(f"{what} failed with exit code {result.returncode}:\n" + "\n".join(said.splitlines()[-40:]))
    return result.stdout.decode("utf-8", "replace")


def mounts_below(path):
    """The mount points at or under `path`, deepest first."""
    with open("/proc/self/mounts", encoding="utf-8") as f:
        points = [line.split()[1].encode().decode("unicode_escape") for line in f]
    return sorted((p for p in points if p == path or p.startswith(path + "/")), key=len, reverse=True)


def remove_root(path):
    """Removes a scratch root, first undoing what a killed run (this test's or debootstrap's) left
    mounted in it: removing files through a mount would reach the machine's own."""
    for options in ([], ["-l"]):
        for point in mounts_below(path):
            subprocess.run(["umount", *options, point], stderr=subprocess.DEVNULL)
    if mounts_below(path):
        raise Failure(f"{mounts_below(path)} stay mounted: not removing {path}")
    shutil.rmtree(path, ignore_errors=True)


class Root:
    """A copy of the pristine Debian root, with /proc mounted while it is in use; removed on exit."""

    def __init__(self, work, name, pristine, archives):
        self.path = os.path.join(work, name)
        self.pristine, self.archives = pristine, archives
        self.mounted = False

    def __enter__(self):
        self.remove()
        run(["cp", "-a", "--reflink=auto", self.pristine, self.path], f"copying the Debian root to {self.path}")
        shutil.copy("/etc/resolv.conf", os.path.join(self.path, "etc", "resolv.conf"))
        with open(os.path.join(self.path, "etc", "apt", "apt.conf.d", "90koparu-test"), "w") as f:
            f.write('APT::Get::Assume-Yes "true";\nAPT::Install-Recommends "false";\nDpkg::Use-Pty "false";\n'
                    'Binary::apt::APT::Keep-Downloaded-Packages "true";\nAcquire::Retries "3";\n')
        # A scratch root need not survive a crash: dpkg may skip its syncs.
        with open(os.path.join(self.path, "etc", "dpkg", "dpkg.cfg.d", "90koparu-test"), "w") as f:
            f.write("force-unsafe-io\n")
        cache = os.path.join(self.path, "var", "cache", "apt", "archives")
        for deb in glob.glob(os.path.join(self.archives, "*.deb")):
            shutil.copy(deb, cache)
        run(["mount", "-t", "proc", "proc", os.path.join(self.path, "proc")], "mounting /proc in the root")
        self.mounted = True
        return self

    def __exit__(self, *exc):
        try:
            if self.mounted:
                for deb in glob.glob(os.path.join(self.path, "var", "cache", "apt", "archives", "*.deb")):
                    if not os.path.exists(os.path.join(self.archives, os.path.basename(deb))):
                        shutil.copy(deb, self.archives)
        finally:
            self.mounted = False
            self.remove()
        return False

    def remove(self):
        remove_root(self.path)

    def shell(self, line, what, cwd="/"):
        """Runs one shell line in the root as root, with a plain environment."""
        env = ["PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin", "HOME=/root", "LANG=C.UTF-8",
               "DEBIAN_FRONTEND=noninteractive", f"OMP_NUM_THREADS={BUILD_JOBS}"]
        return run(["chroot", self.path, "/usr/bin/env", "-i", *env, "/bin/bash", "-c",
                    f"cd {shlex.quote(cwd)} && {line}"], what)

    def host_path(self, path):
        return os.path.join(self.path, path.lstrip("/"))


def pristine_root(work, mirror):
    """A minimal Debian root, made once and kept."""
    root = os.path.join(work, SUITE)
    done = os.path.join(root, ".koparu-complete")
    if os.path.exists(done):
        return root
    remove_root(root)
    partial = root + ".partial"
    remove_root(partial)
    log(f"debootstrap --variant=minbase {SUITE}")
    started = time.monotonic()
    # Once more after a failure: a download cut short is the usual cause.
    try:
        run(["debootstrap", "--variant=minbase", SUITE, partial, mirror], "debootstrap")
    except Failure as failure:
        log(f"debootstrap failed, once more: {str(failure).splitlines()[-1]}")
        remove_root(partial)
        run(["debootstrap", "--variant=minbase", SUITE, partial, mirror], "debootstrap")
    log(f"debootstrap took {time.monotonic() - started:.0f} s")
    os.rename(partial, root)
    open(done, "w").close()
    return root


def copy_source(source, destination):
    """The source folder as git sees it (committed and new files, nothing ignored); without git, all
    but the build folders."""
    listed = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            capture_output=True, stdin=subprocess.DEVNULL)
    if listed.returncode == 0:
        for name in listed.stdout.decode().split("\0"):
            if name and os.path.isfile(os.path.join(source, name)):
                os.makedirs(os.path.join(destination, os.path.dirname(name)), exist_ok=True)
                shutil.copy2(os.path.join(source, name), os.path.join(destination, name))
    else:
        shutil.copytree(source, destination, ignore=shutil.ignore_patterns("build", ".git"))


def project_version(source):
    with open(os.path.join(source, "CMakeLists.txt"), encoding="utf-8") as f:
        match = re.search(r"project\(koparu VERSION ([0-9.]+)", f.read())
    if not match:
        raise Failure("CMakeLists.txt gives no project version")
    return match.group(1)


def package_fields(deb):
    fields = {}
    for name in ("Package", "Version", "Architecture", "Section", "Depends", "Recommends", "Maintainer",
                 "Description"):
        fields[name] = run(["dpkg-deb", "-f", deb, name], f"dpkg-deb -f {name}").strip()
    return fields


def package_files(deb):
    """The package's files and links, without its folders."""
    listing = run(["dpkg-deb", "-c", deb], "dpkg-deb -c")
    files = set()
    for line in listing.splitlines():
        mode, path = line.split()[0], line.split(None, 5)[5]
        if not mode.startswith("d"):
            files.add(path.split(" -> ")[0].removeprefix("./"))
    return files


def expected_files():
    files = {f"usr/bin/{p}" for p in PROGRAMS}
    files |= {f"usr/share/applications/screensavers/{p}.desktop" for p in PROGRAMS}
    files |= {f"usr/share/icons/hicolor/{n}x{n}/apps/koparu.png" for n in ICON_SIZES}
    files |= {f"usr/share/man/man6/{p}.6.gz" for p in PROGRAMS}
    files |= {f"usr/share/man/ja/man6/{p}.6.gz" for p in PROGRAMS}
    files |= {"usr/share/doc/koparu/copyright", "usr/share/doc/koparu/changelog.gz"}
    files |= {f"usr/share/xscreensaver/config/{p.lower()}.xml" for p in PROGRAMS}
    return files


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise Failure(f"{path} is not a PNG file")
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                entry[key] = value
    return entry


def check_package(deb, contents, source):
    """The package's control fields and files, its contents unpacked into `contents`."""
    fields = package_fields(deb)
    architecture = run(["dpkg", "--print-architecture"], "dpkg --print-architecture").strip()
    want = {"Package": "koparu", "Version": project_version(source), "Architecture": architecture,
            "Section": "x11", "Recommends": "xscreensaver"}
    for name, value in want.items():
        if fields[name] != value:
            raise Failure(f"the package's {name} is {fields[name]!r}, expected {value!r}")
    depends = {d.split()[0] for d in fields["Depends"].split(",")}
    # Found by dpkg-shlibdeps from what the programs link, and the dialogs' font.
    for needed in ("unifont", "libc6", "libstdc++6", "libsdl2-2.0-0", "libx11-6", "libxext6",
                   "libxpresent1", "libwayland-client0", "libxkbcommon0"):
        if needed not in depends:
            raise Failure(f"the package does not depend on {needed}: Depends: {fields['Depends']}")
    if not fields["Maintainer"] or not fields["Description"]:
        raise Failure(f"the package has no maintainer or no description: {fields}")

    files = package_files(deb)
    if files != expected_files():
        raise Failure(f"the package's files differ: missing {sorted(expected_files() - files)}, "
                      f"unexpected {sorted(files - expected_files())}")
    shutil.rmtree(contents, ignore_errors=True)
    run(["dpkg-deb", "-x", deb, contents], "dpkg-deb -x")
    for program in PROGRAMS:
        path = os.path.join(contents, "usr", "bin", program)
        if not os.access(path, os.X_OK):
            raise Failure(f"/usr/bin/{program} is not executable")
        desktop = os.path.join(contents, "usr", "share", "applications", "screensavers", f"{program}.desktop")
        validated = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
        # Hints are advice (a screen saver is in no main menu category); errors and warnings are not.
        complaints = [line for line in (validated.stdout + validated.stderr).splitlines() if ": hint: " not in line]
        if validated.returncode != 0 or complaints:
            raise Failure(f"desktop-file-validate {program}.desktop: {complaints}")
        entry = desktop_entry(desktop)
        if entry.get("Exec", "").split()[0] != program or entry.get("TryExec") != program:
            raise Failure(f"{program}.desktop does not start {program}: {entry}")
        if entry.get("Icon") != "koparu" or "Screensaver" not in entry.get("Categories", "").split(";"):
            raise Failure(f"{program}.desktop has no koparu icon or no Screensaver category: {entry}")
        if not entry.get("Name[ja]") or not entry.get("Comment[ja]"):
            raise Failure(f"{program}.desktop has no Japanese name or comment: {entry}")
    for size in ICON_SIZES:
        icon = os.path.join(contents, "usr", "share", "icons", "hicolor", f"{size}x{size}", "apps", "koparu.png")
        if png_size(icon) != (size, size):
            raise Failure(f"the {size}x{size} icon is {png_size(icon)}")


def lintian_tags(deb):
    """The tags `lintian --pedantic` gives the package that policy asks to fix: every error and
    warning, and the notes of a program built without a hardening flag or with a needless section."""
    if shutil.which("lintian") is None:
        log("apt-get install lintian")
        run(["apt-get", "install", "-y", "-qq", "lintian"], "installing lintian",
            env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    result = subprocess.run(["lintian", "--pedantic", "--display-info", deb], capture_output=True,
                            stdin=subprocess.DEVNULL)
    said = (result.stdout + result.stderr).decode("utf-8", "replace").splitlines()
    tags = [line for line in said if re.match(r"[EW]: |I: \S+: (hardening-|binary-has-unneeded-section)", line)]
    # lintian exits 2 when it could not check the package at all; 1 is only its verdict, read above.
    if result.returncode not in (0, 1):
        raise Failure(f"lintian could not check {deb}: exit {result.returncode}:\n" + "\n".join(said[-20:]))
    return tags


def check_native_build_package(native, expected):
    """`cpack -G DEB` in the native build makes a package with the same files."""
    for old in glob.glob(os.path.join(native, "koparu_*.deb")):
        os.remove(old)
    run(["cpack", "-G", "DEB"], "cpack -G DEB in the native build", cwd=native)
    made = glob.glob(os.path.join(native, "koparu_*.deb"))
    if len(made) != 1:
        raise Failure(f"cpack -G DEB in the native build made {made}")
    if package_files(made[0]) != expected:
        raise Failure(f"the native build's package holds {sorted(package_files(made[0]))}")
    os.remove(made[0])


def in_root(root, program, work):
    """A command that runs the root's installed `program` with its arguments."""
    wrapper = os.path.join(work, f"run-{program}")
    with open(wrapper, "w") as f:
        f.write(f"#!/bin/sh\nexec chroot {shlex.quote(root.path)} /usr/bin/{program} \"$@\"\n")
    os.chmod(wrapper, 0o755)
    return wrapper


def check_installed_programs(root, work, version):
    state = root.shell("dpkg-query -W -f='${Status}' koparu", "dpkg-query in the root")
    if state != "install ok installed":
        raise Failure(f"koparu is {state!r} in the root after apt install")
    if not os.path.exists(root.host_path("/usr/share/unifont/unifont_jp.hex")):
        raise Failure("installing the package did not bring Unifont's Japanese glyphs")
    for program in PROGRAMS:
        said = root.shell(f"{program} --version", f"{program} --version in the root")
        if said != f"{program} {version}\n":
            raise Failure(f"{program} --version from the package says {said!r}, expected {program} {version}")
        wrapper = in_root(root, program, work)
        with run_e2e.Session(program, wrapper, display=False) as session:
            session.env.pop("XDG_RUNTIME_DIR", None)
            run_e2e.expect_no_display_line(session, "/s", session.env, 0, "DISPLAY")
        with run_e2e.Session(program, wrapper) as session:
            session.env.pop("XDG_RUNTIME_DIR", None)
            saver = run_e2e.SAVERS[program]
            process, _ = run_e2e.start_saver(session, saver)
            session.xdotool("key", saver["key"])
            session.expect_exit(process, 0, f"the key {saver['key']}")
            if program == "KOPARU3":
                process, _, _ = run_e2e.open_dialog(session)
                session.xdotool("key", "Escape")
                session.expect_exit(process, 1, "Esc in the dialog")
        log(f"{program} from the package: --version, no display, animation, key" + (", dialog" if program == "KOPARU3" else ""))


def end_on_signal(number, _):
    # A terminated run still unmounts and removes its roots (a killed one: the next run does).
    raise SystemExit(f"package: ended by {signal.Signals(number).name}")


def main(argv):
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, end_on_signal)
    if len(argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    source, work = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    native = os.path.abspath(argv[3]) if len(argv) == 4 else None
    if os.getuid() != 0:
        print("skipped: debootstrap, chroot and mount need root", file=sys.stderr)
        return SKIPPED
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed", file=sys.stderr)
        return SKIPPED
    mirror = debian_mirror()
    if mirror is None:
        print(f"skipped: apt's sources name no Debian archive for {SUITE}", file=sys.stderr)
        return SKIPPED
    os.makedirs(work, exist_ok=True)
    archives = os.path.join(work, "apt-archives")
    os.makedirs(archives, exist_ok=True)
    try:
        route = readme_route(source)
        if native:
            check_native_build_package(native, expected_files())
            log("cpack -G DEB in the native build: a package with the expected files")
        pristine = pristine_root(work, mirror)
        deb_glob = route[-1].split()[-1]
        with Root(work, "builder", pristine, archives) as builder:
            copy_source(source, builder.host_path(SOURCE_IN_ROOT))
            builder.shell("apt-get update -qq", "apt-get update in the build root")
            for line in route[:-1]:
                log(f"build root: {line}")
                started = time.monotonic()
                builder.shell(without_sudo(line), f"the README's line {line!r} in a fresh Debian root",
                              cwd=SOURCE_IN_ROOT)
                log(f"  took {time.monotonic() - started:.0f} s")
            install = readme_command(source, "cmake --install build/package --prefix ~/.local")
            log(f"build root: {install}")
            builder.shell(install, f"the README's {install!r}", cwd=SOURCE_IN_ROOT)
            local = builder.host_path("/root/.local")
            installed = {os.path.relpath(os.path.join(folder, name), local)
                         for folder, _, names in os.walk(local) for name in names}
            expected_local = {name.removeprefix("usr/") for name in expected_files()}
            if installed != expected_local:
                raise Failure(f"{install} installed {sorted(installed)}, expected {sorted(expected_local)}")
            made = glob.glob(os.path.join(builder.host_path(SOURCE_IN_ROOT), deb_glob))
            if len(made) != 1:
                raise Failure(f"the README's commands made {made}, not one {deb_glob}")
            deb = os.path.join(work, os.path.basename(made[0]))
            shutil.copy(made[0], deb)
            relative = os.path.relpath(made[0], builder.host_path(SOURCE_IN_ROOT))
        check_package(deb, os.path.join(work, "contents"), source)
        log(f"{os.path.basename(deb)}: fields, files, desktop entries and icons as expected")
        tags = lintian_tags(deb)
        if tags:
            raise Failure(f"lintian --pedantic {os.path.basename(deb)}:\n" + "\n".join(tags))
        log(f"lintian --pedantic {os.path.basename(deb)}: no error, warning or hardening note")
        with Root(work, "target", pristine, archives) as target:
            placed = target.host_path(os.path.join(SOURCE_IN_ROOT, relative))
            os.makedirs(os.path.dirname(placed))
            shutil.copy(deb, placed)
            target.shell("apt-get update -qq", "apt-get update in the install root")
            log(f"install root: {route[-1]}")
            target.shell(without_sudo(route[-1]), f"the README's line {route[-1]!r} in a fresh Debian root",
                         cwd=SOURCE_IN_ROOT)
            check_installed_programs(target, work, project_version(source))
            remove = readme_command(source, "sudo apt remove koparu")
            log(f"install root: {remove}")
            target.shell(without_sudo(remove), f"the README's {remove!r}")
            left = [name for name in expected_files() if os.path.lexists(target.host_path(name))]
            if left:
                raise Failure(f"{remove} left {left}")
    except Failure as failure:
        print(f"package: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
