#include "savers/common/saver_common.h"

#include "shell/shell.h"

void FillClientBlack(HWND hwnd, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

int ReadProfileInt(const char* key, int defaultValue) {
    return static_cast<int>(
        GetPrivateProfileIntA(shellState.sectionName, key, defaultValue, shellState.profileFileName));
}

bool IsHelpRequest(UINT message) { return shellState.helpMessage != 0 && message == shellState.helpMessage; }

// No saver of the family registers window classes of its own for its dialog.
BOOL SaverRegisterClasses(HINSTANCE) { return 1; }
