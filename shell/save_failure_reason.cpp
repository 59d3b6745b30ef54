#include "shell/save_failure_reason.h"

namespace {

struct ReasonText {
    DWORD error;
    const char* text;
};

const char kAccessDenied[] = "アクセスが拒否されました。";
const char kPathNotFound[] = "パスが見つかりません。";
const char kNotAFolder[] = "フォルダーではありません。";
const char kDiskFull[] = "ディスクがいっぱいです。";
const char kLinkLoop[] = "シンボリック リンクがループしています。";
const char kNotRegularFile[] = "通常のファイルではありません。";
const char kNoMemory[] = "メモリが足りません。";

// Windows, Wine and the native platform name the same faults with different codes: a read-only
// file or folder is 5 everywhere, a write-protected medium 19 on Windows; a full disk 112, or 39
// for a handle's write.
const ReasonText kReasons[] = {
    {ERROR_ACCESS_DENIED, kAccessDenied},
    {ERROR_WRITE_PROTECT, kAccessDenied},
    {ERROR_FILE_NOT_FOUND, kPathNotFound},
    {ERROR_PATH_NOT_FOUND, kPathNotFound},
    {ERROR_DIRECTORY, kNotAFolder},
    {ERROR_DISK_FULL, kDiskFull},
    {ERROR_HANDLE_DISK_FULL, kDiskFull},
    {ERROR_CANT_RESOLVE_FILENAME, kLinkLoop},
    {ERROR_BAD_FILE_TYPE, kNotRegularFile},
    {ERROR_NOT_ENOUGH_MEMORY, kNoMemory},
    {ERROR_OUTOFMEMORY, kNoMemory},
};

}  // namespace

const char* SaveFailureReason(DWORD error) {
    for (const ReasonText& reason : kReasons) {
        if (reason.error == error) return reason.text;
    }
    return nullptr;
}
