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

void ShowAboutBox(HWND owner) { ShowShellMessageBox(owner, kAboutText, kAboutCaption); }
