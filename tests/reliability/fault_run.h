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

// What a configuration run showed when the profile refused its OK. The run types "321" into the
// field that has the focus and presses Enter; F1 and then Enter in the message box that comes;
// then, back in the dialog, Esc, or OK once more after `mend` has run, when one is given.
struct RefusedOk {
    int exitCode = -1;
    bool timedOut = false;
    bool boxShown = false;            // another window took the activation from the dialog
    bool boxOwnedByDialog = false;
    bool dialogDisabledUnderBox = false;
    bool boxKeptF1 = false;           // F1 in the box opened nothing over it
    std::u16string caption, text;     // of the box, and of its text control
    bool dialogOpenAfterBox = false;  // active again, with what was typed
    bool endedByRetry = false;        // with `mend`: the second OK closed the dialog
};
RefusedOk RunRefusedOk(const std::function<void()>& mend = {});
// The run's box said the refusal over the dialog, which stayed open, and the run ended as
// configuration runs end.
void ExpectRefusalSaid(const RefusedOk& run);
// The box's text for a refused write of the profile at `file` (a host path) with that reason.
std::u16string RefusedText(const std::string& file, const std::u16string& reason);

// Files in the Windows folder, and in the dotfiles folder a linked profile is kept in, other than
// the profile and its lock: what a failed write left.
size_t StrayProfileFiles();

// The dialog's OK in the program's `section` while every profile write meets `fault`: a message
// box over the dialog names the file, the dialog stays open, Esc ends it with exit 1, the file is
// byte for byte as it was, nothing is left beside it, no GDI object or DC is left. Once with
// control.ini a file, once with it a link into a dotfiles folder, which stays a link. Then OK
// pressed again once the fault is gone writes what was typed.
void ExpectFailedSaveKeepsTheProfile(const std::string& section, platform::kernel::profile::WriteFault fault);
// The dialog's OK with writes working: the file changes, but not the other program's section;
// as a file and through a link, as above.
void ExpectSaveChangesOnlyItsSection(const std::string& section);
