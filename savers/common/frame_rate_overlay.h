// -fps: the saver's frame rate drawn over its frames, in the bottom-left corner as xscreensaver's
// hacks draw theirs. The native programs offer it.
#pragma once

#include "platform/win32.h"

// From the next saver window on, each of its frames (a timer message, or a repaint) is followed
// by the frame rate's text drawn over it, once the first second of frames has been counted.
void ShowFrameRate();

// The text in white on a black box at the corner of `client`, in the DC's font.
void DrawFrameRateText(HDC dc, const RECT& client, const wchar_t* text);
