// The one bitmap font that stands in for the Japanese system font: GNU Unifont, 8 x 16 half-width
// and 16 x 16 full-width glyphs, each pixel drawn as a square of the interface scale's side.
// Glyphs are loaded lazily from the unifont package's .hex file; a missing file gives empty boxes.
#pragma once

#include <string_view>

#include "platform/win32.h"

namespace platform::font {

// In pixels of the display, at the current interface scale.
int LineHeight();                             // 16 at scale 1
int BaseUnitX();                              // dialog base units: 8 x 16 at scale 1
int BaseUnitY();

int CharWidth(char16_t c);                    // 8, 16 (at scale 1), or 0 for characters that take no room
int TextWidth(std::u16string_view text);      // one line
// Draws one line with its top-left at (x, y) in the DC's logical coordinates; only glyph pixels
// are painted.
void DrawTextLine(HDC dc, int x, int y, std::u16string_view text, COLORREF color);

// Tests only: glyphs come from this .hex file from now on (null: the unifont package's again).
void UseFontFileForTests(const char* path);

}  // namespace platform::font
