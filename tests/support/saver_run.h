// What the whole-run tests of the savers share: a fresh process state on the headless back end, a
// profile folder of the test's own, and pixel reading.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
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

// One screen size of a run, and what the run showed there.
struct SizedFrames {
    SIZE screen{};
    std::map<unsigned, Pixels> frames;  // by frame number, counted from the start at that size
    std::map<unsigned, RECT> client;    // the saver window's client rectangle at those frames
};

// Runs the save run that the caller has begun on a screen of sizes[0], resizing the screen to
// each later size in turn once the last of `ticks` has been drawn at the one before. `onFrame`,
// if given, runs at each of those frames with the size's index and the frame's number.
std::vector<SizedFrames> RunAcrossSizes(const std::vector<SIZE>& sizes, const std::vector<unsigned>& ticks,
                                        const std::function<void(size_t, unsigned)>& onFrame = nullptr);

// After each resize of a save run, the frames are those of a fresh run at the new size. `begin`
// begins a run (the saver's own state reset) on a screen of the given size.
void ExpectResizesDrawAsFreshRuns(const std::function<void(int, int)>& begin, const std::vector<SIZE>& sizes,
                                  const std::vector<unsigned>& ticks);
