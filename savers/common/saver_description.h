// What a saver program is, for the texts that describe it outside its dialog: its name, a line
// on what it shows, and its dialog's settings table, from which the native command line's
// options, its usage text, its manual page and its xscreensaver description all come.
#pragma once

#include <cstddef>
#include <string>

#include "savers/common/dialog_fields.h"

struct SaverDescription {
    const char* program;  // the program's file name, which is also its xscreensaver entry
    const char* summary;  // English, one line without a full stop: what it shows
    const DialogField* fields;
    size_t fieldCount;
};

// Each saver defines its own.
extern const SaverDescription saverDescription;

// The line of xscreensaver's programs: list that runs the program from PATH.
std::string XScreenSaverProgramLine(const SaverDescription& saver);
// --help: the modes, the options with their ranges and defaults, where the settings live, and
// how xscreensaver runs it.
std::string UsageText(const SaverDescription& saver, const std::string& profilePath);
// The section 6 manual page, in man(7) markup.
std::string ManualPage(const SaverDescription& saver, const char* version);
// The description file that xscreensaver-settings reads from share/xscreensaver/config.
std::string XScreenSaverConfig(const SaverDescription& saver);
