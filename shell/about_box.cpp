// The About box, the same in all three programs.
#include "shell/shell.h"

namespace {

const char kAboutText[] =
    "コパルー スクリーン セーバー Ver 0.1\n"
    "制作: コパルー制作チーム\n"
    "\n"
    "キーを押すか、マウスを動かすと元の画面に戻ります。";
const char kAboutCaption[] = "コパルーについて";

}  // namespace

void ShowAboutBox(HWND owner) {
#ifdef _WIN32
    // The texts are code page 932 whatever the system's ANSI code page is, and MessageBoxA would
    // read them in that one: on a system that is not Japanese, convert them here and show them wide.
    WCHAR text[sizeof kAboutText];
    WCHAR caption[sizeof kAboutCaption];
    if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, kAboutText, -1, text, sizeof kAboutText) > 0 &&
        MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, kAboutCaption, -1, caption, sizeof kAboutCaption) > 0) {
        MessageBoxW(owner, text, caption, MB_OK);
        return;
    }
#endif
    MessageBoxA(owner, kAboutText, kAboutCaption, MB_OK);
}
