#!/usr/bin/python3
"""The include check against small trees of planted sources: each wrong arrow is caught and
named, each right one passes."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

# (the file, the include it holds, whether the check must refuse it)
CASES = [
    # x11/ is Xlib: no SDL, nothing of sdl/, nothing past the door.
    ("platform/x11/x11_a.cpp", '"platform/sdl/sdl_video.h"', True),
    ("platform/x11/x11_a.cpp", '"../sdl/sdl_video.h"', True),
    ("platform/x11/x11_a.cpp", "<SDL.h>", True),
    ("platform/x11/x11_a.cpp", "<SDL_syswm.h>", True),
    ("platform/x11/x11_a.cpp", '"platform/gdi/gdi_internal.h"', True),
    ("platform/x11/x11_a.cpp", '"platform/user/window_internal.h"', True),
    ("platform/x11/x11_a.cpp", "<platform/gdi/gdi_internal.h>", True),
    ("platform/x11/x11_a.cpp", '"platform/backend.h"', False),
    ("platform/x11/x11_a.cpp", '"platform/display/vblank_lock.h"', False),
    ("platform/x11/x11_a.cpp", '"platform/x11/x11_b.h"', False),
    ("platform/x11/x11_a.cpp", '"x11_b.h"', False),
    ("platform/x11/x11_a.cpp", "<X11/extensions/Xpresent.h>", False),
    # SDL's back end sits on x11/, and on nothing past the door either.
    ("platform/sdl/sdl_a.cpp", '"platform/x11/x11_b.h"', False),
    ("platform/sdl/sdl_a.cpp", "<X11/Xlib.h>", False),
    ("platform/sdl/sdl_a.cpp", '"platform/gdi/surface_mirroring.h"', True),
    ("platform/sdl/sdl_a.cpp", '"platform/kernel/codepage.h"', True),
    ("platform/sdl/sdl_a.cpp", "<wayland-client.h>", True),
    # Wayland and headless know only their own.
    ("platform/wayland/wl_a.cpp", "<wayland-client.h>", False),
    ("platform/wayland/wl_a.cpp", "<X11/Xlib.h>", True),
    ("platform/wayland/wl_a.cpp", '"platform/x11/x11_b.h"', True),
    ("platform/headless/h_a.cpp", '"platform/user/window_manager.h"', True),
    ("platform/headless/h_a.cpp", "<SDL.h>", True),
    # Display logic: itself, the platform's types (win32.h) and the standard library.
    ("platform/display/d_a.h", "<vector>", False),
    ("platform/display/d_a.h", "<stdint.h>", False),
    ("platform/display/d_a.h", '"platform/display/d_b.h"', False),
    ("platform/display/d_a.h", "<unistd.h>", True),
    ("platform/display/d_a.h", "<X11/Xlib.h>", True),
    ("platform/display/d_a.h", '"platform/win32.h"', False),
    ("platform/display/d_a.h", '"platform/sdl/sdl_video.h"', True),
    ("platform/display/d_a_test.cpp", "<gtest/gtest.h>", False),
    ("platform/display/d_a_test.cpp", "<SDL.h>", True),
    # KERNEL, USER and GDI: each other and the door, never a back end or a display system.
    ("platform/gdi/g_a.cpp", '"platform/user/window_internal.h"', False),
    ("platform/gdi/g_a.cpp", '"platform/backend.h"', False),
    ("platform/gdi/g_a.cpp", '"platform/x11/x11_b.h"', True),
    ("platform/gdi/g_a.cpp", '"platform/display/d_b.h"', True),
    ("platform/gdi/g_a.cpp", "<X11/Xlib.h>", True),
    ("platform/gdi/g_a_test.cpp", '"platform/headless/headless.h"', False),
    ("platform/gdi/g_a_test.cpp", '"tests/support/saver_run.h"', False),
    ("platform/gdi/g_a_test.cpp", '"platform/x11/x11_b.h"', True),
    ("platform/win32.h", '"platform/backend.h"', True),
    # The shell stands on win32.h alone.
    ("shell/s_a.cpp", '"platform/win32.h"', False),
    ("shell/s_a.cpp", '"shell/shell.h"', False),
    ("shell/s_a.cpp", '"savers/common/native_start.h"', True),
    ("shell/s_a.cpp", '"platform/backend.h"', True),
    ("shell/s_a.cpp", '"platform/platform.h"', True),
    # A saver: its own folder, the common code, the shell, win32.h.
    ("savers/field/f_a.cpp", '"savers/common/saver_common.h"', False),
    ("savers/field/f_a.cpp", '"shell/shell.h"', False),
    ("savers/field/f_a.rc", '"resources/shared.rc"', False),
    ("savers/field/f_a.cpp", '"savers/zoom/zoom_cycle.h"', True),
    ("savers/field/f_a.cpp", '"platform/gdi/gdi_internal.h"', True),
    ("savers/zoom/z_a.cpp", "<X11/Xlib.h>", True),
    ("savers/common/c_a.cpp", '"platform/platform.h"', False),
    ("savers/common/c_a.cpp", '"savers/field/field_settings.h"', True),
    ("programs/main.cpp", '"savers/common/native_start.h"', False),
    # Tests elsewhere reach inside what they test; a folder the table lacks is refused.
    ("tests/e2e/probe.cpp", '"platform/gdi/gdi_internal.h"', False),
    ("bench/b_a.cpp", '"platform/user/window_internal.h"', False),
    ("platform/mystery/m_a.cpp", '"platform/win32.h"', True),
]


def plant(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


class PlantedIncludes(unittest.TestCase):
    def test_each_case(self):
        for path, include, refused in CASES:
            with self.subTest(path=path, include=include), tempfile.TemporaryDirectory() as root:
                # The headers that the quoted includes name, so that they resolve as they would.
                for header in ("platform/x11/x11_b.h", "platform/display/d_b.h", "platform/win32.h",
                               "platform/gdi/gdi_internal.h"):
                    plant(root, header, "#pragma once\n")
                plant(root, path, f"// planted\n#include <cstdint>\n#include {include}\n")
                faults = check_includes.check(root)
                mine = [f for f in faults if f.startswith(path)]
                if refused:
                    self.assertEqual(len(mine), 1, faults)
                    self.assertIn(include if "mystery" not in path else "no row", mine[0])
                    if "mystery" not in path:
                        self.assertTrue(mine[0].startswith(f"{path}:3: includes {include}"), mine[0])
                else:
                    self.assertEqual(mine, [])

    def test_commented_and_conditional_includes(self):
        with tempfile.TemporaryDirectory() as root:
            plant(root, "shell/s.cpp", '// #include "savers/x.h" is not an include\n'
                                       '#ifdef _WIN32\n  #  include "platform/backend.h"\n#endif\n')
            faults = check_includes.check(root)
            self.assertEqual(len(faults), 1, faults)
            self.assertTrue(faults[0].startswith('shell/s.cpp:3: includes "platform/backend.h"'), faults)

    def test_the_command_names_each_fault_and_fails(self):
        with tempfile.TemporaryDirectory() as root:
            plant(root, "platform/x11/a.cpp", "#include <SDL.h>\n")
            plant(root, "shell/b.cpp", '#include "platform/win32.h"\n')
            self.assertEqual(check_includes.main(["check_includes.py", root]), 1)
            os.remove(os.path.join(root, "platform/x11/a.cpp"))
            self.assertEqual(check_includes.main(["check_includes.py", root]), 0)


if __name__ == "__main__":
    unittest.main()
