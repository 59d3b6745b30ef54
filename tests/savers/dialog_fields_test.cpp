// The dialog-field table run in a dialog of the tests' own through the shell: what it shows,
// what it reads back through each kind and limit, and the bytes it writes in table order.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "platform/headless/headless.h"
#include "savers/common/dialog_fields.h"
#include "shell/shell.h"
#include "tests/support/saver_run.h"

namespace {

struct TestSettings {
    uint16_t word;
    int32_t number;
    int32_t limited;
    int32_t box;
};
TestSettings settings;

int32_t AtMostTen(int32_t value) { return value > 10 ? 10 : value; }

const DialogField kFields[] = {
    {101, "word", Unsigned16(&settings.word)},
    {102, "number", Signed32(&settings.number)},
    {103, "limited", Signed32(&settings.limited), AtMostTen},
    {104, "box", CheckBox(&settings.box)},
};

std::u16string ItemText(HWND dialog, int id) {
    WCHAR text[64] = {};
    const UINT length = GetDlgItemTextW(dialog, id, text, 64);
    return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

}  // namespace

LRESULT CALLBACK SaverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ShellDefWindowProc(hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK SaverConfigProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        LoadShellStrings();
        ShowDialogFields(dialog, kFields, std::size(kFields));
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) SaveDialogFields(dialog, kFields, std::size(kFields));
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

namespace {

TEST(DialogFields, EachKindIsShownReadBackThroughItsLimitAndWrittenInTableOrder) {
    BeginSaverRun(u"FIELDTEST /c", 640, 480);
    WriteProfileFile("[ScreenSaver.FIELDTEST]\r\nlimited = 4\r\n");
    settings = {65535, -2147483647 - 1, 7, 1};
    std::u16string shown[4];
    UINT boxShown = 2;
    headless::At(100, [&] {
        HWND dialog = GetActiveWindow();
        for (int i = 0; i < 3; ++i) shown[i] = ItemText(dialog, 101 + i);
        boxShown = IsDlgButtonChecked(dialog, 104);
        SetDlgItemTextW(dialog, 101, L"70000");  // the low 16 bits: 4464
        SetDlgItemTextW(dialog, 102, L"-7");
        SetDlgItemTextW(dialog, 103, L"500");
        CheckDlgButton(dialog, 104, BST_CHECKED);
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(RunShell(), 1);
    // Numbers in their signed or unsigned decimal; the check box is never set from its setting.
    EXPECT_EQ(shown[0], u"65535");
    EXPECT_EQ(shown[1], u"-2147483648");
    EXPECT_EQ(shown[2], u"7");
    EXPECT_EQ(boxShown, 0u);
    EXPECT_EQ(settings.word, 4464);
    EXPECT_EQ(settings.number, -7);
    EXPECT_EQ(settings.limited, 10);
    EXPECT_EQ(settings.box, 1);
    // The key the section had is edited in place; the rest follow in table order.
    EXPECT_EQ(ReadProfileFile(), "[ScreenSaver.FIELDTEST]\r\nlimited=10\r\nword=4464\r\nnumber=4294967289\r\nbox=1\r\n");
}

TEST(DialogFields, FieldsWithoutANumberReadZero) {
    BeginSaverRun(u"FIELDTEST /c", 640, 480);
    settings = {5, 5, 5, 0};
    headless::At(100, [&] {
        HWND dialog = GetActiveWindow();
        SetDlgItemTextW(dialog, 101, L"-1");  // no minus sign in an unsigned field
        SetDlgItemTextW(dialog, 102, L"x");
        SetDlgItemTextW(dialog, 103, L"");
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(RunShell(), 1);
    EXPECT_EQ(ReadProfileFile(), "[ScreenSaver.FIELDTEST]\r\nword=0\r\nnumber=0\r\nlimited=0\r\nbox=0\r\n");
}

}  // namespace
