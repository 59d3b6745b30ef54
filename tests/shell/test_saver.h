// A small saver of the tests' own, to run the shell whole before and beside the real savers.
#pragma once

#include <vector>

#include "platform/win32.h"

struct TestSaverRecord {
    BOOL registerResult = 1;        // what SaverRegisterClasses returns
    int helpMessages = 0;           // help messages the dialog received
    HWND helpTarget = nullptr;      // the window they were posted to
    HWND dialog = nullptr;
    HWND dialogOwner = nullptr;     // GWL_HWNDPARENT of the dialog at WM_INITDIALOG
    std::vector<UINT> editKeys;     // WM_KEYDOWN / WM_KEYUP codes the edit field saw, up bit 0x10000
    int timerTicks = 0;
    int destroyed = 0;
};

extern TestSaverRecord testSaver;
