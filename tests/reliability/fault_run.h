// One save-mode run of the linked saver on the headless back end, ended by a key, with what the
// fault tests check after it: the exit code, the ticks, whether the screen stayed black, and
// what was left of GDI objects and device contexts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel/profile_file.h"

struct FaultRun {
    int exitCode = -1;
    unsigned ticks = 0;
    bool screenAlwaysBlack = true;  // at every idle once the saver window existed
    size_t liveGdiObjects = 0;
    size_t liveDeviceContexts = 0;
};

// A key ends the run after `ticks` timer ticks, or at `quietMs` of virtual time if they have not
// all come by then (a run without a timer). `eachIdle` runs whenever the queue has gone idle while
// the saver window exists. The saver's own state must be reset before.
FaultRun RunSaveMode(int width, int height, unsigned ticks, uint64_t quietMs = 5000,
                     const std::function<void()>& eachIdle = {});

// A configuration-mode run from a profile file of these bytes that presses OK in the dialog; the
// exit code.
int RunConfigureOk(const std::string& profileBefore);

// Files in the Windows folder, and in the dotfiles folder a linked profile is kept in, other than
// the profile and its lock: what a failed write left.
size_t StrayProfileFiles();

// The dialog's OK in the program's `section` while every profile write meets `fault`: exit 1, the
// file byte for byte as it was, nothing left beside it, no GDI object or DC left. Once with
// control.ini a file, once with it a link into a dotfiles folder, which stays a link.
void ExpectFailedSaveKeepsTheProfile(const std::string& section, platform::kernel::profile::WriteFault fault);
// The dialog's OK with writes working: the file changes, but not the other program's section;
// as a file and through a link, as above.
void ExpectSaveChangesOnlyItsSection(const std::string& section);
