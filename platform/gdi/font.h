// The one bitmap font that stands in for the Japanese system font: GNU Unifont, 8 x 16 half-width
// and 16 x 16 full-width glyphs. Glyphs are loaded lazily from the unifont package's .hex file;
// a missing file gives empty boxes.
#pragma once

#include <string_view>

#include "platform/win32.h"

namespace platform::font {

constexpr int kLineHeight = 16;
constexpr int kBaseUnitX = 8;   // dialog base units
constexpr int kBaseUnitY = 16;

int CharWidth(char16_t c);                    // 8, 16, or 0 for characters that take no room
int TextWidth(std::u16string_view text);      // one line
// Draws one line with its top-left at (x, y) in the DC's logical coordinates; only glyph pixels
// are painted.
void DrawTextLine(HDC dc, int x, int y, std::u16string_view text, COLORREF color);

// Tests only: glyphs come from this .hex file from now on (null: the unifont package's again).
void UseFontFileForTests(const char* path);

}  // namespace platform::font
