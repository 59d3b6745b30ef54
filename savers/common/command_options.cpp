/*
 * Sorts the command line into switches, setting overrides and the arguments left for the mode
 * table. ReadCommandOptions walks argv with one cursor and hands named options to ReadLongOption,
 * which moves that cursor on when an option takes the next argument as its value. Help, version
 * and failures end the walk, while a bad number only adds a complaint. The result points into argv
 * and into the saver's field table, so both must outlive it. OverrideSettings passes the collected
 * overrides on in a separate call.
 */
#include "savers/common/command_options.h"

#include <cstring>

#include "savers/common/saver_common.h"

namespace {

// The result keeps this pointer as a char*, so it is a writable array that lasts as long as the
// program.
char saveSwitch[] = "/s";

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// An optional sign and decimal digits, nothing else; values far beyond 32 bits stay far beyond.
bool ParseNumber(const char* text, int64_t& value) {
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // Empty text or a sign alone is no number.
    if (*text == 0) return false;
    int64_t magnitude = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9') return false;
        // Digits stop adding up once the magnitude reaches 2^40, so it cannot overflow, but they
        // are still checked. Twenty-three nines stop at 9999999999999, which clamping then brings
        // to the field's limit.
        if (magnitude < (int64_t{1} << 40)) magnitude = magnitude * 10 + (*text - '0');
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// The kind must match as well as the name, so the caller can tell a number option from a check
// box. A field without an option name is not found, which makes its name an unknown option.
const DialogField* FindOption(const SaverDescription& saver, const std::string& name, bool checkBox) {
    for (size_t i = 0; i < saver.fieldCount; ++i) {
        const DialogField& field = saver.fields[i];
        if (field.option && name == field.option && (field.setting.kind == FieldKind::CheckBox) == checkBox) {
            return &field;
        }
    }
    return nullptr;
}

// The arguments and the place of the next one to read.
struct ArgumentCursor {
    int argc;
    char** argv;
    int next;
};

// Setting the action also ends the loop in ReadCommandOptions, so a failure there is the last
// argument read.
void Fail(CommandOptions& result, const SaverDescription& saver, const std::string& why) {
    result.action = CommandAction::Fail;
    result.failure = std::string(saver.program) + ": " + why + " (" + saver.program + " --help lists the options)";
}

// The action stays Run and no override is added, so reading goes on with the next argument.
void Complain(CommandOptions& result, const SaverDescription& saver, const std::string& what) {
    result.complaints.push_back(std::string(saver.program) + ": " + what + "; the profile's setting is used");
}

// The value of an option that takes one: after "=", or the next argument unless that is missing or
// is an option itself.
const char* OptionValue(ArgumentCursor& cursor, const char* inlineValue) {
    // Empty text after "=" still counts as a value; each caller decides whether to accept it.
    if (inlineValue) return inlineValue;
    // Only two hyphens mark an option here, so "--velocity-x -14" gets its negative number. In
    // "--speed --count 9" the first option gets nothing and --count is read next.
    if (cursor.next < cursor.argc && !StartsWith(cursor.argv[cursor.next], "--")) return cursor.argv[cursor.next++];
    return nullptr;
}

// xscreensaver's switches that every hack takes and that change nothing here: the visual and the
// colormap are the display's own, colour is all there is, and a save run always has its window.
const char* const kIgnoredSwitches[] = {"install", "mono", "window"};

bool IsIgnoredSwitch(const std::string& name) {
    for (const char* ignored : kIgnoredSwitches) {
        if (name == ignored) return true;
    }
    return false;
}

// The hack's switches, which xscreensaver spells with one hyphen.
const char* const kHackSwitches[] = {"root", "window-id", "fps", "display", "visual", "install", "mono", "window"};

bool IsHackSwitch(const char* argument) {
    // Two hyphens are left to the branch for long options. Names must match whole, so -fpsx goes
    // to the mode table.
    if (argument[0] != '-' || argument[1] == '-') return false;
    for (const char* name : kHackSwitches) {
        if (std::strcmp(argument + 1, name) == 0) return true;
    }
    return false;
}

// One "--name" or "--name=value" argument.
void ReadLongOption(CommandOptions& result, const SaverDescription& saver, ArgumentCursor& cursor,
                    const char* argument) {
    const char* equals = std::strchr(argument, '=');
    const std::string name = equals ? std::string(argument + 2, equals) : std::string(argument + 2);
    const char* inlineValue = equals ? equals + 1 : nullptr;
    const std::string spelled = "--" + name;
    const DialogField* number = FindOption(saver, name, false);
    const DialogField* box = FindOption(saver, name, true);
    // Only check boxes have a "no-" form: --no-flag finds the box "flag", while --no-speed finds
    // nothing and fails as unknown.
    const DialogField* unset = name.rfind("no-", 0) == 0 ? FindOption(saver, name.substr(3), true) : nullptr;
    const bool takesNoValue = name == "help" || name == "version" || name == "root" || name == "fps" ||
                              IsIgnoredSwitch(name);
    // An unknown name passes this test even with a value, so --bogus=1 is reported as unrecognized
    // at the end.
    if (inlineValue && (box || unset || takesNoValue)) {
        Fail(result, saver, "option '" + spelled + "' takes no value");
        return;
    }
    // The fixed names come before the saver's own, so a field whose option is called "root" or
    // "fps" could not be reached.
    if (name == "help") {
        result.action = CommandAction::Help;
    } else if (name == "version") {
        result.action = CommandAction::Version;
    } else if (name == "root") {
        result.root = true;
        result.hackSwitch = true;
    } else if (name == "window-id") {
        result.windowId = OptionValue(cursor, inlineValue);
        result.hackSwitch = true;
        if (!result.windowId) Fail(result, saver, "option '" + spelled + "' needs a window id");
    } else if (name == "fps") {
        result.frameRate = true;
        result.hackSwitch = true;
    } else if (name == "display") {
        result.display = OptionValue(cursor, inlineValue);
        result.hackSwitch = true;
        if (!result.display || !*result.display) Fail(result, saver, "option '" + spelled + "' needs a display name");
    } else if (name == "visual") {
        result.hackSwitch = true;
        // The value is read only to move the cursor past it; otherwise it would land among the
        // mode arguments.
        if (!OptionValue(cursor, inlineValue)) Fail(result, saver, "option '" + spelled + "' needs a visual");
    } else if (IsIgnoredSwitch(name)) {
        result.hackSwitch = true;
    } else if (number) {
        const char* text = OptionValue(cursor, inlineValue);
        int64_t value = 0;
        if (!text) {
            Complain(result, saver, "option '" + spelled + "' needs a number");
        } else if (!ParseNumber(text, value)) {
            Complain(result, saver, "option '" + spelled + "': '" + text + "' is not a number");
        } else {
            result.overrides.push_back({number, ClampToField(*number, value)});
        }
    } else if (box || unset) {
        // An option found under its full name wins over the "no-" reading of the same name.
        result.overrides.push_back({box ? box : unset, box ? 1 : 0});
    } else {
        Fail(result, saver, "unrecognized option '" + spelled + "'");
    }
}

}  // namespace

CommandOptions ReadCommandOptions(int argc, char** argv, const SaverDescription& saver) {
    CommandOptions result;
    if (argc > 0) result.modeArguments.push_back(argv[0]);
    ArgumentCursor cursor{argc, argv, 1};
    bool optionsEnded = false;
    // The first argument that changes the action ends the reading: "/s --help --bogus" asks for
    // help and does not fail.
    while (cursor.next < argc && result.action == CommandAction::Run) {
        char* argument = argv[cursor.next++];
        if (optionsEnded) {
            result.modeArguments.push_back(argument);
        } else if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(argument, "-h") == 0) {
            result.action = CommandAction::Help;
        } else if (IsHackSwitch(argument)) {
            // The added hyphen turns -fps into --fps, so both spellings share one reader. This
            // string goes at the end of the branch, but nothing keeps a pointer into it: a switch
            // matched whole has no "=", so its value comes from argv.
            const std::string spelled = std::string("-") + argument;
            ReadLongOption(result, saver, cursor, spelled.c_str());
        } else if (StartsWith(argument, "--")) {
            ReadLongOption(result, saver, cursor, argument);
        } else {
            result.modeArguments.push_back(argument);
        }
    }
    // A size of 1 means only the program's name is there. "-fps" alone becomes a save run, while
    // "/c -fps" keeps its own mode.
    if (result.hackSwitch && result.modeArguments.size() == 1) {
        result.modeArguments.push_back(saveSwitch);
    }
    return result;
}

void OverrideSettings(const CommandOptions& options) {
    // Repeated options are all passed on in the order given: "--speed 5 --speed 6" sends 5, then
    // 6.
    for (const SettingOverride& setting : options.overrides) OverrideProfileInt(setting.field->key, setting.value);
}
