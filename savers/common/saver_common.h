// Pieces every saver's window procedure and settings share.
#pragma once

#include "platform/win32.h"

// WM_ERASEBKGND: the whole client area black; the caller returns 0 without passing it on.
void FillClientBlack(HWND hwnd, HDC dc);

// One integer setting from the program's own profile section, by the profile's read rule, unless
// this run overrides the key.
int ReadProfileInt(const char* key, int defaultValue);
// For the rest of this run the key reads `value`, whatever the profile holds; nothing is written.
// The native command line's options of a save run; a key overridden twice keeps the last value.
void OverrideProfileInt(const char* key, int value);

// Each saver's own: its settings table read from the profile. The saver window's creation and the
// settings dialog's opening both call it, so both start from the profile's current values.
void ReadSaverSettings();

// True for the shell's help message (F1 in a settings dialog), which every dialog answers with
// the About box.
bool IsHelpRequest(UINT message);

// Timer 200 drives every saver's frames.
constexpr UINT_PTR kFrameTimerId = 200;
