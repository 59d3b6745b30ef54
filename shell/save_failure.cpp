// The message a settings dialog shows when its OK could not write the profile: which file, and
// why, over the dialog, which stays open for another try or Cancel.
#include "shell/save_failure_reason.h"
#include "shell/shell.h"

namespace {

const char kSaveFailedText[] = "設定を保存できませんでした。";
const char kSaveFailedCaption[] = "コパルー";
const char kErrorNumber[] = "エラー %u";
#ifdef _WIN32
const char kPathSeparator[] = "\\";
#else
const char kPathSeparator[] = "/";
#endif
constexpr UINT kFolderCapacity = 512;

}  // namespace

void ShowSaveFailure(HWND dialog, DWORD error) {
    // The profile's full name as the program knows it: its bare file name in the Windows folder.
    char folder[kFolderCapacity];
    const UINT length = GetWindowsDirectoryA(folder, kFolderCapacity);
    char file[kFolderCapacity + sizeof shellState.profileFileName + 1];
    if (length > 0 && length < kFolderCapacity) {
        wsprintfA(file, "%s%s%s", folder, kPathSeparator, shellState.profileFileName);
    } else {
        wsprintfA(file, "%s", shellState.profileFileName);
    }
    char number[24];
    const char* reason = SaveFailureReason(error);
    if (!reason) {
        wsprintfA(number, kErrorNumber, static_cast<unsigned>(error));
        reason = number;
    }
    char text[1024];
    wsprintfA(text, "%s\n\n%s\n%s", kSaveFailedText, file, reason);
    ShowShellMessageBox(dialog, text, kSaveFailedCaption);
}
