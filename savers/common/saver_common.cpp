/*
 * Gives the savers their shared helpers for black erasing, profile numbers and the help message.
 * Overrides sit in a fixed table that OverrideProfileInt fills and ReadProfileInt searches before
 * it turns to the profile, so an override counts only for reads made after it.
 */
#include "savers/common/saver_common.h"

#include <cstring>
#include <iterator>

#include "shell/shell.h"

namespace {

struct ProfileOverride {
    // The pointer is kept, not the text, so the key must outlive the later reads.
    const char* key;
    int value;
};
// One per setting of the largest settings table is plenty.
ProfileOverride profileOverrides[16];
size_t profileOverrideCount;

ProfileOverride* FindOverride(const char* key) {
    for (size_t i = 0; i < profileOverrideCount; ++i) {
        if (std::strcmp(profileOverrides[i].key, key) == 0) return &profileOverrides[i];
    }
    return nullptr;
}

}  // namespace

void FillClientBlack(HWND hwnd, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

int ReadProfileInt(const char* key, int defaultValue) {
    if (const ProfileOverride* found = FindOverride(key)) return found->value;
    return static_cast<int>(
        GetPrivateProfileIntA(shellState.sectionName, key, defaultValue, shellState.profileFileName));
}

void OverrideProfileInt(const char* key, int value) {
    if (ProfileOverride* found = FindOverride(key)) {
        found->value = value;
    } else if (profileOverrideCount < std::size(profileOverrides)) {
        profileOverrides[profileOverrideCount++] = {key, value};
    }
}

// While helpMessage is 0 nothing counts as help, not even WM_NULL, which is 0 too.
bool IsHelpRequest(UINT message) { return shellState.helpMessage != 0 && message == shellState.helpMessage; }

// No saver of the family registers window classes of its own for its dialog.
BOOL SaverRegisterClasses(HINSTANCE) { return 1; }
