// One saver's dialog 2003 through its own SaverConfigProc, in the ways the three programs' dialogs
// differ: whether a command with a notification code in wParam's high word counts, the value a
// saved OK ends the dialog with, and which command shows the About box; and what the procedure
// returns for each.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/headless/headless.h"
#include "savers/common/saver_description.h"
#include "shell/shell.h"
#include "tests/support/saver_run.h"

namespace {

struct Commands {
    const char* program;
    bool lowWordOnly;  // the notification code in wParam's high word is ignored
    INT_PTR okEnd;
    WPARAM about;     // shows the About box
    WPARAM notAbout;  // the other programs' About command: nothing
};

const Commands kPrograms[] = {
    {"KOPARU3", false, 1, 110, 130},
    {"KOPARUII", true, 0, 130, 110},
    {"KOPARU2", false, 1, 110, 130},
};

const Commands& LinkedProgram() {
    for (const Commands& c : kPrograms) {
        if (std::strcmp(c.program, saverDescription.program) == 0) return c;
    }
    ADD_FAILURE() << "no rules for " << saverDescription.program;
    return kPrograms[0];
}

// The dialog run modally from its resource, as configuration mode runs it, with `act` done once
// it is up; the value it ended with.
INT_PTR RunDialog(const std::function<void(HWND)>& act) {
    BeginSaverRun(u"SAVER /c", 640, 480);
    shellState.instance = GetModuleHandleW(nullptr);
    headless::At(100, [&] { act(GetActiveWindow()); });
    const INT_PTR ended = DialogBoxParamW(shellState.instance, MAKEINTRESOURCEW(2003), nullptr, SaverConfigProc, 0);
    EXPECT_FALSE(headless::TimedOut()) << "the dialog did not end";
    return ended;
}

TEST(SettingsDialog, OkEndsWithTheProgramsValueAndCancelWithZero) {
    const Commands& program = LinkedProgram();
    EXPECT_EQ(RunDialog([](HWND) { headless::PressKey(VK_RETURN); }), program.okEnd);
    EXPECT_NE(ReadProfileFile(), "");
    WriteProfileFile("");
    EXPECT_EQ(RunDialog([](HWND) { headless::PressKey(VK_ESCAPE); }), 0);
    EXPECT_EQ(ReadProfileFile(), "");
}

// OK, Cancel and the About command posted with notification code 1 in the high word: a program
// that reads only the low word takes each as the command, the others ignore it. Esc then ends a
// dialog that is still open.
TEST(SettingsDialog, ACommandWithANotificationCodeCountsOnlyWhereTheLowWordIsRead) {
    const Commands& program = LinkedProgram();
    struct Case {
        const char* name;
        WPARAM command;
        bool writes;      // when taken
        INT_PTR endedBy;  // when taken and it ends the dialog
        bool ends;
    };
    const Case cases[] = {
        {"OK", IDOK, true, program.okEnd, true},
        {"Cancel", IDCANCEL, false, 0, true},
        {"About", program.about, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfileFile("");
        bool openAfter = false, aboutShown = false;
        HWND dialog = nullptr;
        const INT_PTR ended = RunDialog([&](HWND shown) {
            dialog = shown;
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(c.command, 1), 0);
            headless::At(200, [&] {
                openAfter = IsWindow(dialog);
                aboutShown = openAfter && GetActiveWindow() != dialog;
                if (aboutShown) headless::PressKey(VK_RETURN);
            });
            headless::At(300, [&] {
                if (IsWindow(dialog)) headless::PressKey(VK_ESCAPE);
            });
        });
        const bool taken = program.lowWordOnly;
        EXPECT_EQ(openAfter, !(taken && c.ends));
        EXPECT_EQ(aboutShown, taken && c.command == program.about);
        EXPECT_EQ(ended, taken && c.ends ? c.endedBy : 0);
        EXPECT_EQ(ReadProfileFile() != "", taken && c.writes);
    }
}

TEST(SettingsDialog, EachMessageReturnsWhatTheDialogManagerExpects) {
    const Commands& program = LinkedProgram();
    LRESULT initDialog = -1, notAbout = -1, other = -1, about = -1, cancel = -1;
    bool aboutShown = false;
    const INT_PTR ended = RunDialog([&](HWND dialog) {
        initDialog = SaverConfigProc(dialog, WM_INITDIALOG, 0, 0);
        notAbout = SaverConfigProc(dialog, WM_COMMAND, program.notAbout, 0);
        other = SaverConfigProc(dialog, WM_NULL, 0, 0);
        // The About box is modal: it is closed from within its own loop.
        headless::At(150, [&] {
            aboutShown = GetActiveWindow() != dialog;
            headless::PressKey(VK_RETURN);
        });
        about = SaverConfigProc(dialog, WM_COMMAND, program.about, 0);
        cancel = SaverConfigProc(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(initDialog, TRUE);
    EXPECT_EQ(notAbout, FALSE);
    EXPECT_EQ(other, FALSE);
    EXPECT_TRUE(aboutShown);
    EXPECT_EQ(about, FALSE);
    EXPECT_EQ(cancel, TRUE);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(ReadProfileFile(), "");
}

}  // namespace
