// Profiles the system itself refuses to write, as users meet them: a read-only folder, a config
// home that is a regular file, control.ini a loop of links, a full disk. Each is made for real,
// in a child process of its own (which may drop to another user or mount a file system of its
// own), and the dialog's OK must say it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct RefusedProfile {
    const char* name;
    // Makes the fault in the child, whose profile folder holds `before`: "" when it is made,
    // otherwise why it cannot be made here.
    std::string (*make)(const std::string& home, const std::string& before);
    // The file the message names, under the config home.
    std::string (*shownFile)(const std::string& home);
    const char16_t* reason;
    // What the refused write must leave as it was.
    std::string (*state)(const std::string& home);
    // Back in the parent: what the child left that would stand in the next test's way.
    void (*undo)(const std::string& home);
};

inline void PrintTo(const RefusedProfile& fault, std::ostream* out) { *out << fault.name; }

const std::vector<RefusedProfile>& RefusedProfiles();

// The dialog's OK in the program's `section` against that fault: a message box owned by the
// dialog names the file and the reason, the dialog stays open with what was typed, Esc ends it
// with exit code 1, and the fault's state is as it was.
void ExpectRefusedSaveIsSaid(const std::string& section, const RefusedProfile& fault);
