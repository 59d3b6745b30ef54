/*
 * Sorts the command line into settings overrides, run choices and the arguments left for the mode
 * table. ReadCommandOptions walks argv with a cursor and hands long options to ReadLongOption,
 * which looks names up in the saver's field table and may take the following argument as a value.
 * A wrong option ends the walk through Fail, while a bad number only adds a complaint.
 * OverrideSettings applies the collected values afterwards, as a separate step.
 */
#include "savers/common/command_options.h"

#include <cstring>

#include "savers/common/saver_common.h"

namespace {

// A writable array with static lifetime, because modeArguments holds char pointers that outlive
// the call.
char saveSwitch[] = "/s";

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// An optional sign and decimal digits, nothing else; values far beyond 32 bits stay far beyond.
bool ParseNumber(const char* text, int64_t& value) {
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // Refuses an empty text and a lone sign.
    if (*text == 0) return false;
    int64_t magnitude = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9') return false;
        // Past 2^40 further digits are checked but dropped, so the product cannot overflow. A long
        // run of nines stops at thirteen digits, still far enough beyond 32 bits to be clamped.
        if (magnitude < (int64_t{1} << 40)) magnitude = magnitude * 10 + (*text - '0');
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// Rows without an option name are skipped, so such a setting counts as unrecognized on the command
// line. The checkBox flag keeps numbers and check boxes apart, which is why "--no-" works for
// check boxes only.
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
    // Shared by reference with OptionValue, so a value taken there is not read again as an
    // argument.
    int next;
};

// Changing the action is also what stops the loop in ReadCommandOptions.
void Fail(CommandOptions& result, const SaverDescription& saver, const std::string& why) {
    result.action = CommandAction::Fail;
    result.failure = std::string(saver.program) + ": " + why + " (" + saver.program + " --help lists the options)";
}

// The action stays Run, so reading goes on and several complaints can gather.
void Complain(CommandOptions& result, const SaverDescription& saver, const std::string& what) {
    result.complaints.push_back(std::string(saver.program) + ": " + what + "; the profile's setting is used");
}

// The value of an option that takes one: after "=", or the next argument unless that is missing or
// is an option itself.
const char* OptionValue(ArgumentCursor& cursor, const char* inlineValue) {
    // An empty value after "=" still counts as given: "--speed=" yields an empty text, which
    // ParseNumber then refuses.
    if (inlineValue) return inlineValue;
    // Only a double dash marks an option here, so "--velocity-x -5" takes -5 as its value, while
    // in "--speed --count 9" the "--count" is left to be read on its own.
    if (cursor.next < cursor.argc && !StartsWith(cursor.argv[cursor.next], "--")) return cursor.argv[cursor.next++];
    return nullptr;
}

// One "--name" or "--name=value" argument.
void ReadLongOption(CommandOptions& result, const SaverDescription& saver, ArgumentCursor& cursor,
                    const char* argument) {
    const char* equals = std::strchr(argument, '=');
    // Skips the two dashes, so the argument must begin with them.
    const std::string name = equals ? std::string(argument + 2, equals) : std::string(argument + 2);
    const char* inlineValue = equals ? equals + 1 : nullptr;
    const std::string spelled = "--" + name;
    const DialogField* number = FindOption(saver, name, false);
    const DialogField* box = FindOption(saver, name, true);
    // The search is held to position 0, so it tests for a prefix: "no-flag" looks up the check box
    // "flag".
    const DialogField* unset = name.rfind("no-", 0) == 0 ? FindOption(saver, name.substr(3), true) : nullptr;
    // Checked before any option takes effect. An unknown name with a value passes on to the last
    // branch and fails there as unrecognized.
    if (inlineValue && (box || unset || name == "help" || name == "version" || name == "root")) {
        Fail(result, saver, "option '" + spelled + "' takes no value");
        return;
    }
    if (name == "help") {
        result.action = CommandAction::Help;
    } else if (name == "version") {
        result.action = CommandAction::Version;
    } else if (name == "root") {
        result.root = true;
    } else if (name == "window-id") {
        // Points into argv rather than copying, so argv must outlive the result.
        result.windowId = OptionValue(cursor, inlineValue);
        if (!result.windowId) Fail(result, saver, "option '" + spelled + "' needs a window id");
    } else if (number) {
        const char* text = OptionValue(cursor, inlineValue);
        int64_t value = 0;
        if (!text) {
            Complain(result, saver, "option '" + spelled + "' needs a number");
        } else if (!ParseNumber(text, value)) {
            Complain(result, saver, "option '" + spelled + "': '" + text + "' is not a number");
        } else {
            // Repeated options are all kept, in the order given.
            result.overrides.push_back({number, ClampToField(*number, value)});
        }
    } else if (box || unset) {
        // A check box whose own name begins with "no-" wins over the negated reading.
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
    // Help, version or a failure ends the loop, leaving later arguments unread.
    while (cursor.next < argc && result.action == CommandAction::Run) {
        char* argument = argv[cursor.next++];
        if (optionsEnded) {
            result.modeArguments.push_back(argument);
        } else if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(argument, "-h") == 0) {
            result.action = CommandAction::Help;
        } else if (std::strcmp(argument, "-root") == 0) {
            result.root = true;
        } else if (std::strcmp(argument, "-window-id") == 0) {
            // This spelling has no "=" form, so the value comes from the next argument.
            ReadLongOption(result, saver, cursor, "--window-id");
        } else if (StartsWith(argument, "--")) {
            ReadLongOption(result, saver, cursor, argument);
        } else {
            result.modeArguments.push_back(argument);
        }
    }
    // A size of 1 means only the program name is there; with "/c --root" it is 2, and the given
    // mode stands.
    if ((result.root || result.windowId) && result.modeArguments.size() == 1) {
        result.modeArguments.push_back(saveSwitch);
    }
    return result;
}

void OverrideSettings(const CommandOptions& options) {
    for (const SettingOverride& setting : options.overrides) OverrideProfileInt(setting.field->key, setting.value);
}
