// The screen saver shell: the process-wide state every part of a program shares, the saver
// interface that each saver supplies, and the services the shell offers the savers.
#pragma once

#include "platform/win32.h"

enum class ShellMode { Save, ConfigureOwned, ConfigureUnowned };

struct ShellState {
    HINSTANCE instance;
    // The section name, wide while the help message is registered at start-up, then ANSI
    // (code page 932) from the first LoadShellStrings on.
    WCHAR sectionNameWide[40];
    char sectionName[40];
    char keyName[22];          // "PWProtected"
    char profileFileName[13];  // "control.ini"
    UINT helpMessage;          // 0 when registering it failed
    HHOOK helpHook;
    HWND saverWindow;
    // The saver window's procedure when the program wraps the saver's own in one of its own;
    // null for SaverWindowProc itself.
    WNDPROC saverWindowProc;
    POINT firstCursorPos;      // screen position at the first movement test
    LONG firstCursorKnown;
};

extern ShellState shellState;

// The saver interface: each program links exactly one saver, which defines these.
LRESULT CALLBACK SaverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SaverConfigProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SaverRegisterClasses(HINSTANCE instance);

// Start-up and mode choice.
int ShellMain();
const wchar_t* SkipProgramName(const wchar_t* commandLine);
ShellMode ChooseShellMode(const wchar_t* arguments);

// The saver window.
BOOL CreateSaverWindow(HINSTANCE instance);
LRESULT ShellDefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Configuration mode.
int RunConfigDialog(HINSTANCE instance, BOOL ownedByActive);
LRESULT CALLBACK HelpKeyFilter(int code, WPARAM wParam, LPARAM lParam);

// Settings store and About box.
void LoadShellStrings();
// Nonzero when the value was written; otherwise the last error says why.
BOOL WriteProfileInt(const char* section, const char* key, int value);
void ShowAboutBox(HWND owner);
// A refused settings write, said in a message box owned by the dialog: the profile's file and
// the reason for `error`, the last error of the write.
void ShowSaveFailure(HWND dialog, DWORD error);
// A modal message box with the OK button of code page 932 texts, whatever the system's code page.
void ShowShellMessageBox(HWND owner, const char* text, const char* caption);
