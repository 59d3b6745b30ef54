// The reason a refused settings write gives, for the codes Windows, Wine and the native platform
// set for the same faults.
#include "shell/save_failure_reason.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ReasonCase {
    DWORD error;
    const char* reason;  // null: said by its number
};

const ReasonCase kCases[] = {
    {5, "アクセスが拒否されました。"},                   // read-only file or folder, no right to write
    {19, "アクセスが拒否されました。"},                  // write-protected medium
    {2, "パスが見つかりません。"},
    {3, "パスが見つかりません。"},                       // a missing folder, or a file where one should be
    {267, "フォルダーではありません。"},
    {112, "ディスクがいっぱいです。"},
    {39, "ディスクがいっぱいです。"},
    {1921, "シンボリック リンクがループしています。"},  // a loop of links
    {222, "通常のファイルではありません。"},            // a FIFO, a device or a socket
    {8, "メモリが足りません。"},                        // no memory for the write
    {14, "メモリが足りません。"},
    {0, nullptr},
    {29, nullptr},                                       // the native platform's any other fault
    {32, nullptr},                                       // a file that another program holds
    {87, nullptr},
    {0xFFFFFFFFu, nullptr},
};

TEST(SaveFailureReason, EachFaultHasItsSentenceAndEveryOtherCodeNone) {
    for (const ReasonCase& c : kCases) {
        SCOPED_TRACE(c.error);
        const char* reason = SaveFailureReason(c.error);
        if (!c.reason) {
            EXPECT_EQ(reason, nullptr);
            continue;
        }
        ASSERT_NE(reason, nullptr);
        EXPECT_EQ(std::string(reason), c.reason);
    }
}

}  // namespace
