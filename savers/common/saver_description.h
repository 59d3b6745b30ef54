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
    const char8_t* summaryJapanese;  // the same in Japanese, without its full stop
    const DialogField* fields;
    size_t fieldCount;
};

// The language of the texts for a person: Japanese in a Japanese locale, English in any other.
enum class TextLanguage { English, Japanese };
// The locale of messages from LC_ALL, LC_MESSAGES and LANG, the first that is set and not empty
// (null: not set), as the C library chooses it: Japanese for "ja", "ja_JP.UTF-8" and the like.
TextLanguage MessageLanguage(const char* lcAll, const char* lcMessages, const char* lang);

// Each saver defines its own.
extern const SaverDescription saverDescription;

// The line of xscreensaver's programs: list that runs the program from PATH.
std::string XScreenSaverProgramLine(const SaverDescription& saver);
// --help: the modes, the options with their ranges and defaults (each setting by its English name
// with the dialog's Japanese label beside it), xscreensaver's switches, where the settings live,
// and how xscreensaver runs it.
std::string UsageText(const SaverDescription& saver, const std::string& profilePath, TextLanguage language);
// The section 6 manual page, in man(7) markup, saying the same.
std::string ManualPage(const SaverDescription& saver, const char* version, TextLanguage language);
// The description file that xscreensaver-settings reads from share/xscreensaver/config: in
// English, each setting by its English name with its Japanese label, each number on a slider over
// a range that makes sense on a screen, and a check box for the frame rate.
std::string XScreenSaverConfig(const SaverDescription& saver);
