// The shell strings and the integer settings of the profile file.
#include "shell/shell.h"

// Fills the shared key, file and section names from string resources; this must happen before
// WriteProfileInt, which takes its file name from them.
void LoadShellStrings() {
    LoadStringA(shellState.instance, 1000, shellState.keyName, sizeof shellState.keyName);
    LoadStringA(shellState.instance, 1001, shellState.profileFileName, sizeof shellState.profileFileName);
    LoadStringA(shellState.instance, 1007, shellState.sectionName, sizeof shellState.sectionName);
}

BOOL WriteProfileInt(const char* section, const char* key, int value) {
    char text[40];
    // Negative values are stored as unsigned text: -1 becomes 4294967295.
    wsprintfA(text, "%u", static_cast<unsigned>(value));
    return WritePrivateProfileStringA(section, key, text, shellState.profileFileName);
}
