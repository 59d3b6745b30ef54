// What the whole-run tests of the savers share: a fresh process state on the headless back end, a
// profile folder of the test's own, and pixel reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> data;  // 0x00RRGGBB, rows top-down
    uint32_t At(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
};

// Starts the headless back end with a screen and a command line, points the Windows folder at a
// folder of the tests' own (empty at the first run of each test), and resets the shell's
// process-wide state.
void BeginSaverRun(const char16_t* commandLine, int width, int height);
// ShellMain, failing the test when the run had to be stopped at its time limit.
int RunShell();

// The profile file's bytes ("" when it does not exist), and a way to preset them.
std::string ReadProfileFile();
void WriteProfileFile(const std::string& bytes);

// The value text of a key in a section of the profile file, byte for byte; "<missing>" if absent.
std::string ProfileValue(const std::string& section, const std::string& key);

Pixels ReadBitmap(HBITMAP bitmap);
Pixels ReadScreen();
