// The native programs' command line in front of the mode table: what GNU programs and
// xscreensaver's hacks take (--help, --version, each setting of the dialog as an option, and the
// switches every hack takes: -root, -window-id, -fps, -display and those that mean nothing here),
// and the arguments that are left for the mode table. Pure text processing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "savers/common/saver_description.h"

enum class CommandAction { Run, Help, Version, Fail };

struct SettingOverride {
    const DialogField* field;
    int32_t value;  // within the field's range
};

struct CommandOptions {
    CommandAction action = CommandAction::Run;
    std::string failure;                 // Fail: the one line for standard error
    std::vector<std::string> complaints;  // Run: a line for each option value that is no number
    bool root = false;
    const char* windowId = nullptr;       // the text given, checked when the display opens
    bool frameRate = false;               // -fps: the frame rate drawn in a corner
    const char* display = nullptr;        // -display: the X display to show on
    bool hackSwitch = false;              // any of the hack's switches: alone, they mean save mode
    std::vector<SettingOverride> overrides;
    // argv[0] and every argument the mode table reads, in their order; "/s" when a hack's switch
    // came with no mode at all.
    std::vector<char*> modeArguments;
};

// -h and --help, --version and an unknown option beginning with "--" end the reading; every other
// argument not named above goes to the mode table as it is ("--" passes all that follow). A
// hack's switch is taken with one hyphen or two (-fps, --fps); -visual's value is read and
// dropped, as are -install, -mono and -window, which mean nothing on this platform.
CommandOptions ReadCommandOptions(int argc, char** argv, const SaverDescription& saver);
// Every override, to the key of its setting, for the rest of this run: a save run reads them in
// place of the profile's values and writes nothing.
void OverrideSettings(const CommandOptions& options);
