#!/usr/bin/env python3
"""Reads a 32-bit Windows program (PE32): its subsystem, the DLLs it imports and its resources.

  pe_resources.py FILE                    lists the imports and every resource
  pe_resources.py --check PROGRAM FILE    also checks FILE as the saver PROGRAM
                                          (KOPARU3, KOPARUII or KOPARU2)

The checks: an i386 GUI program that imports system DLLs only, whose resources are the shared
string table 1000-1009, icon groups 100 and the program's second one, icon images 1 and 2,
bitmaps KOPARUDIB and KOPARUMSK, and dialog 2003 as a classic template, all in language 0x411.
Standard library only, so that it runs wherever the tests run.
"""

import struct
import sys

RT_ICON, RT_BITMAP, RT_DIALOG, RT_STRING, RT_GROUP_ICON = 3, 2, 5, 6, 14
TYPE_NAMES = {RT_ICON: "ICON", RT_BITMAP: "BITMAP", RT_DIALOG: "DIALOG", RT_STRING: "STRING",
              RT_GROUP_ICON: "GROUP_ICON", 24: "MANIFEST", 16: "VERSION"}
LANG_JAPANESE = 0x411

# What a statically linked program may import: the system's own DLLs, never a compiler runtime.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "advapi32.dll",
               "shell32.dll", "comctl32.dll", "ntdll.dll"}

SHARED_STRINGS = {
    1000: "PWProtected",
    1001: "control.ini",
    1002: "スクリーン セーバー",
    1003: "パスワード",
    1004: "新しいパスワードと再入力した新しいパスワードが一致していません。\n\n入力し直してください。",
    1005: "パスワード変更",
    1006: "古いパスワードが正しくありませんでした。.\n\n正しいパスワードを入力してください。",
    1008: "ヘルプを起動するのに必要なメモリが足りません。.\n\n"
          "いくつかのWindowsアプリケーションを終了して、やり直してください。",
    1009: "control.hlp",
}
SECOND_ICON_GROUP = {"KOPARU3": 101, "KOPARUII": 104, "KOPARU2": 101}
DIALOG_STYLE = 0x90C800C0


class PeFile:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an MZ executable")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        self.machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        if self.magic != 0x10B:
            raise ValueError("not PE32 (optional header magic %#x)" % self.magic)
        self.subsystem = struct.unpack_from("<H", data, optional + 68)[0]
        directories = optional + 96
        self.import_rva = struct.unpack_from("<I", data, directories + 8)[0]
        self.resource_rva = struct.unpack_from("<I", data, directories + 16)[0]
        self.sections = []
        table = optional + optional_size
        for n in range(sections):
            _, vsize, vaddr, rsize, raw = struct.unpack_from("<8sIIII", data, table + 40 * n)
            self.sections.append((vaddr, max(vsize, rsize), raw))

    def offset(self, rva):
        for vaddr, size, raw in self.sections:
            if vaddr <= rva < vaddr + size:
                return raw + rva - vaddr
        raise ValueError("address %#x lies in no section" % rva)

    def c_string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imports(self):
        names = []
        if self.import_rva == 0:
            return names
        at = self.offset(self.import_rva)
        while True:
            lookup, _, _, name, thunks = struct.unpack_from("<IIIII", self.data, at)
            if lookup == 0 and name == 0 and thunks == 0:
                return names
            names.append(self.c_string(name))
            at += 20

    def resources(self):
        """Every resource as (type, name, language, bytes); ids are ints, names are strings."""
        if self.resource_rva == 0:
            return []
        base = self.offset(self.resource_rva)
        found = []

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, base + directory + 12)
            for n in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * n)
                if key & 0x80000000:
                    length = struct.unpack_from("<H", self.data, base + (key & 0x7FFFFFFF))[0]
                    start = base + (key & 0x7FFFFFFF) + 2
                    key = self.data[start:start + 2 * length].decode("utf-16-le")
                yield key, target

        for rtype, types in entries(0):
            for name, names in entries(types & 0x7FFFFFFF):
                for language, leaf in entries(names & 0x7FFFFFFF):
                    rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    start = self.offset(rva)
                    found.append((rtype, name, language, self.data[start:start + size]))
        return found


def string_table(resources):
    """The strings of every RT_STRING block, as {id: (text, language)}."""
    strings = {}
    for rtype, block, language, data in resources:
        if rtype != RT_STRING:
            continue
        at = 0
        for n in range(16):
            length = struct.unpack_from("<H", data, at)[0]
            text = data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            at += 2 + 2 * length
            if length:
                strings[(block - 1) * 16 + n] = (text, language)
    return strings


def dialog_caption(data):
    """The style and caption of a classic dialog template (menu and class taken as absent)."""
    style = struct.unpack_from("<I", data, 0)[0]
    at = 18
    for _ in range(2):  # menu, then class: 0 for none, 0xFFFF and an ordinal, or a string
        marker = struct.unpack_from("<H", data, at)[0]
        if marker == 0:
            at += 2
        elif marker == 0xFFFF:
            at += 4
        else:
            at = data.index(b"\0\0", at) + 2
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return style, data[at:end].decode("utf-16-le")


def check(program, pe):
    """The failures of `pe` as the saver `program`: an empty list when it is right."""
    problems = []
    if pe.machine != 0x14C:
        problems.append("machine %#x, not i386" % pe.machine)
    if pe.subsystem != 2:
        problems.append("subsystem %d, not 2 (GUI)" % pe.subsystem)
    for dll in pe.imports():
        if dll.lower() not in SYSTEM_DLLS:
            problems.append("imports %s, which is not a system DLL" % dll)

    resources = pe.resources()
    for rtype, name, language, _ in resources:
        if language != LANG_JAPANESE:
            problems.append("%s %s has language %#x" % (TYPE_NAMES.get(rtype, rtype), name, language))

    strings = string_table(resources)
    expected = dict(SHARED_STRINGS)
    expected[1007] = "ScreenSaver." + program
    for sid, text in sorted(expected.items()):
        if sid not in strings:
            problems.append("string %d is missing" % sid)
        elif strings[sid][0] != text:
            problems.append("string %d is %r, not %r" % (sid, strings[sid][0], text))
    extra = sorted(set(strings) - set(expected))
    if extra:
        problems.append("strings beyond 1000-1009: %s" % extra)

    def of_type(rtype):
        return {name: data for t, name, _, data in resources if t == rtype}

    groups = of_type(RT_GROUP_ICON)
    if sorted(groups, key=str) != sorted([100, SECOND_ICON_GROUP[program]]):
        problems.append("icon groups %s, not 100 and %d" % (sorted(groups, key=str), SECOND_ICON_GROUP[program]))
    for group, image in ((100, 1), (SECOND_ICON_GROUP[program], 2)):
        data = groups.get(group, b"")
        if len(data) != 20 or struct.unpack_from("<HHH", data) != (0, 1, 1):
            problems.append("icon group %d is not one icon entry" % group)
        elif struct.unpack_from("<BBBBHHIH", data, 6) != (32, 32, 16, 0, 1, 4, 744, image):
            problems.append("icon group %d does not name the 32x32 16-colour image %d" % (group, image))
    icons = of_type(RT_ICON)
    if sorted(icons, key=str) != [1, 2] or any(len(d) != 744 for d in icons.values()):
        problems.append("icon images %s, not 1 and 2 of 744 bytes" % sorted(icons, key=str))

    bitmaps = of_type(RT_BITMAP)
    if sorted(bitmaps, key=str) != ["KOPARUDIB", "KOPARUMSK"]:
        problems.append("bitmaps %s, not KOPARUDIB and KOPARUMSK" % sorted(bitmaps, key=str))
    for name, data in bitmaps.items():
        header = struct.unpack_from("<IiiHHI", data) if len(data) >= 20 else None
        if len(data) != 4636 or header != (40, 82, 103, 1, 4, 0):
            problems.append("bitmap %s is not an 82x103 4-bit DIB of 4636 bytes" % name)

    dialogs = of_type(RT_DIALOG)
    if list(dialogs) != [2003]:
        problems.append("dialogs %s, not 2003 alone" % list(dialogs))
    else:
        data = dialogs[2003]
        if struct.unpack_from("<HH", data) == (1, 0xFFFF):
            problems.append("dialog 2003 is an extended template (DIALOGEX)")
        else:
            style, caption = dialog_caption(data)
            if style != DIALOG_STYLE:
                problems.append("dialog 2003 has style %#x, not %#x" % (style, DIALOG_STYLE))
            if caption != "コパルーの設定":
                problems.append("dialog 2003 has the caption %r" % caption)
    return problems


def bitmap_pixels(data):
    """A 4-bit BI_RGB packed DIB as rows, top-down, of (r, g, b) tuples."""
    size, width, height, _, bits = struct.unpack_from("<IiiHH", data)
    palette = [(data[size + 4 * i + 2], data[size + 4 * i + 1], data[size + 4 * i]) for i in range(16)]
    if bits != 4:
        raise ValueError("not a 4-bit bitmap")
    stride = ((width * 4 + 31) // 32) * 4
    pixels = data[size + 64:]
    rows = []
    for y in range(abs(height)):
        source = y if height < 0 else abs(height) - 1 - y
        row = pixels[source * stride:(source + 1) * stride]
        rows.append([palette[(row[x // 2] >> (4 if x % 2 == 0 else 0)) & 0xF] for x in range(width)])
    return rows


def main(argv):
    program = None
    if len(argv) == 4 and argv[1] == "--check":
        program, path = argv[2], argv[3]
    elif len(argv) == 2:
        path = argv[1]
    else:
        print(__doc__.strip())
        return 2
    with open(path, "rb") as f:
        pe = PeFile(f.read())
    print("%s: machine %#x, subsystem %d" % (path, pe.machine, pe.subsystem))
    for dll in pe.imports():
        print("  import %s" % dll)
    for rtype, name, language, data in pe.resources():
        print("  %-10s %-10s language %#06x, %5d bytes" % (TYPE_NAMES.get(rtype, rtype), name, language, len(data)))
    if program is None:
        return 0
    if program not in SECOND_ICON_GROUP:
        print("unknown program %s" % program)
        return 2
    problems = check(program, pe)
    for problem in problems:
        print("FAIL: " + problem)
    print("%s: %s" % (program, "FAILED" if problems else "all checks passed"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
