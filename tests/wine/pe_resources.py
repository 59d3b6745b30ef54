#!/usr/bin/python3
"""Reads a 32-bit Windows program (PE32): its subsystem, the DLLs it imports and its resources.

  pe_resources.py FILE                    lists the imports and every resource
  pe_resources.py --check PROGRAM FILE    also checks FILE as the saver PROGRAM
                                          (KOPARU3, KOPARUII or KOPARU2)

The checks: an i386 PE32 GUI program that imports system DLLs only, whose resources are the
shared string table 1000-1009, icon groups 100 and the program's second one, icon images 1 and 2,
bitmaps KOPARUDIB and KOPARUMSK, and dialog 2003 as a classic template, all in language 0x411.
pefile (Debian's python3-pefile) reads the file; what it leaves as bytes (icon groups, bitmaps,
the dialog template) is read here.
"""

import struct
import sys

import pefile

RT_ICON, RT_BITMAP, RT_DIALOG, RT_STRING, RT_GROUP_ICON = (
    pefile.RESOURCE_TYPE[name] for name in ("RT_ICON", "RT_BITMAP", "RT_DIALOG", "RT_STRING", "RT_GROUP_ICON"))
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


def type_name(rtype):
    name = pefile.RESOURCE_TYPE.get(rtype)
    return name[3:] if isinstance(name, str) else str(rtype)


def entry_key(entry):
    """A resource directory entry's id (an int) or name (a string)."""
    return str(entry.name) if entry.name is not None else entry.id


def imports(pe):
    return [entry.dll.decode("ascii") for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])]


def resource_types(pe):
    """The top level of the resource tree: one entry per type, none when the file has no resources."""
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    return directory.entries if directory else []


def resources(pe):
    """Every resource as (type, name, language, bytes); ids are ints, names are strings."""
    found = []
    for rtype in resource_types(pe):
        for name in rtype.directory.entries:
            for language in name.directory.entries:
                data = pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
                found.append((entry_key(rtype), entry_key(name), language.id, data))
    return found


def string_table(pe):
    """Every string of the RT_STRING blocks, as {id: text}."""
    strings = {}
    for rtype in resource_types(pe):
        if rtype.id == RT_STRING:
            for block in rtype.directory.entries:
                strings.update(getattr(block.directory, "strings", {}))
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
    if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]:
        problems.append("machine %#x, not i386" % pe.FILE_HEADER.Machine)
    if pe.OPTIONAL_HEADER.Magic != pefile.OPTIONAL_HEADER_MAGIC_PE:
        problems.append("not PE32 (optional header magic %#x)" % pe.OPTIONAL_HEADER.Magic)
    if pe.OPTIONAL_HEADER.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]:
        problems.append("subsystem %d, not 2 (GUI)" % pe.OPTIONAL_HEADER.Subsystem)
    for dll in imports(pe):
        if dll.lower() not in SYSTEM_DLLS:
            problems.append("imports %s, which is not a system DLL" % dll)

    found = resources(pe)
    if not found:
        return problems + ["no resources"]
    for rtype, name, language, _ in found:
        if language != LANG_JAPANESE:
            problems.append("%s %s has language %#x" % (type_name(rtype), name, language))

    strings = string_table(pe)
    expected = dict(SHARED_STRINGS)
    expected[1007] = "ScreenSaver." + program
    for sid, text in sorted(expected.items()):
        if sid not in strings:
            problems.append("string %d is missing" % sid)
        elif strings[sid] != text:
            problems.append("string %d is %r, not %r" % (sid, strings[sid], text))
    extra = sorted(set(strings) - set(expected))
    if extra:
        problems.append("strings beyond 1000-1009: %s" % extra)

    def of_type(rtype):
        return {name: data for t, name, _, data in found if t == rtype}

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


def sprite_and_mask(path):
    """The saver's sprite and its mask, as bitmap_pixels rows, from the program at `path`."""
    bitmaps = {name: data for rtype, name, _, data in resources(pefile.PE(path)) if rtype == RT_BITMAP}
    return bitmap_pixels(bitmaps["KOPARUDIB"]), bitmap_pixels(bitmaps["KOPARUMSK"])


def main(argv):
    program = None
    if len(argv) == 4 and argv[1] == "--check":
        program, path = argv[2], argv[3]
    elif len(argv) == 2:
        path = argv[1]
    else:
        print(__doc__.strip())
        return 2
    if program is not None and program not in SECOND_ICON_GROUP:
        print("unknown program %s" % program)
        return 2
    try:
        pe = pefile.PE(path)
    except pefile.PEFormatError as error:
        print("%s: not a PE file: %s" % (path, error.value))
        return 1
    print("%s: machine %#x, subsystem %d" % (path, pe.FILE_HEADER.Machine, pe.OPTIONAL_HEADER.Subsystem))
    for dll in imports(pe):
        print("  import %s" % dll)
    for rtype, name, language, data in resources(pe):
        print("  %-10s %-10s language %#06x, %5d bytes" % (type_name(rtype), name, language, len(data)))
    if program is None:
        return 0
    problems = check(program, pe)
    for problem in problems:
        print("FAIL: " + problem)
    print("%s: %s" % (program, "FAILED" if problems else "all checks passed"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
