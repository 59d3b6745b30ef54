// Text conversions at the boundary of the ANSI functions: code page 932, as a Japanese system's
// ANSI code page, and UTF-8 for the host's own strings.
#pragma once

#include <string>
#include <string_view>

namespace platform::text {

// CP932 bytes to UTF-16; a byte sequence that is not CP932 becomes U+30FB, as the platform does.
std::u16string FromAnsi(std::string_view bytes);
// One step of FromAnsi: the character that starts at bytes[i], moving i past its bytes.
char16_t NextAnsiCharacter(std::string_view bytes, size_t& i);
// UTF-16 to CP932; a character CP932 cannot hold becomes '?'.
std::string ToAnsi(std::u16string_view text);
std::u16string FromUtf8(std::string_view bytes);
std::string ToUtf8(std::u16string_view text);
// True for the first byte of a double-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
inline bool IsLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
// Case folding the platform uses for names (profile sections and keys, class names): the
// letters of every alphabet CP932 holds fold to upper case, that is ASCII, Latin-1, Greek,
// Cyrillic and the full-width Latin letters; kana, kanji and everything else are themselves.
char16_t FoldCase(char16_t c);
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

}  // namespace platform::text
