// The shell's message boxes: its texts are code page 932 whatever the system's ANSI code page is.
#include "shell/shell.h"

void ShowShellMessageBox(HWND owner, const char* text, const char* caption) {
#ifdef _WIN32
    // MessageBoxA would read the texts in the system's ANSI code page: on a system that is not
    // Japanese, convert them here and show them wide.
    WCHAR wideText[1024];
    WCHAR wideCaption[64];
    if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text, -1, wideText, 1024) > 0 &&
        MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, caption, -1, wideCaption, 64) > 0) {
        MessageBoxW(owner, wideText, wideCaption, MB_OK);
        return;
    }
#endif
    MessageBoxA(owner, text, caption, MB_OK);
}
