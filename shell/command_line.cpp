// Finding the argument text and choosing the mode: pure text processing over UTF-16 units.
#include <cstring>

#include "shell/shell.h"

namespace {

// Only 'A'..'Z' fold, to 'a'..'z'; every other unit compares as it is.
wchar_t FoldAsciiUpper(wchar_t unit) {
    return (unit >= L'A' && unit <= L'Z') ? static_cast<wchar_t>(unit + 32) : unit;
}

bool StartsWithFolded(const wchar_t* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix) {
        if (*text == 0 || FoldAsciiUpper(*text) != static_cast<wchar_t>(*prefix)) return false;
    }
    return true;
}

bool EqualsFolded(const wchar_t* text, const char* word) {
    return StartsWithFolded(text, word) && text[std::strlen(word)] == 0;
}

}  // namespace

const wchar_t* SkipProgramName(const wchar_t* commandLine) {
    const wchar_t* p = commandLine;
    while (*p != 0 && *p != L' ') ++p;
    while (*p == L' ') ++p;
    return p;
}

ShellMode ChooseShellMode(const wchar_t* arguments) {
    if (StartsWithFolded(arguments, "/s")) return ShellMode::Save;
    if (EqualsFolded(arguments, "-s") || EqualsFolded(arguments, "s")) return ShellMode::Save;
    if (EqualsFolded(arguments, "/c") || EqualsFolded(arguments, "-c") || EqualsFolded(arguments, "c")) {
        return ShellMode::ConfigureOwned;
    }
    return ShellMode::ConfigureUnowned;
}
