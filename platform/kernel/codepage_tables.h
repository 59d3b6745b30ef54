// Code page 932's lookup tables: constant data that make_codepage_tables writes at build time from
// the build machine's iconv, so that a program maps them from its own file and converting needs
// neither iconv nor memory of its own: the pages are the file's, shared, and read in as lookups
// reach them (with the kernel's read-around, most of the 78 kB of them).
#pragma once

#include <cstdint>

namespace platform::text::cp932 {

// Double-byte characters: lead bytes 0x81-0x9F and 0xE0-0xFC, trail bytes 0x40-0xFC.
constexpr int kLeadBytes = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
constexpr int kFirstTrail = 0x40;
constexpr int kLastTrail = 0xFC;
constexpr int kTrailBytes = kLastTrail - kFirstTrail + 1;
// The row of kPairs of a lead byte (one that IsLeadByte accepts).
constexpr int LeadRow(uint8_t lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1); }

// Byte -> UTF-16 unit; 0 for lead bytes, undefined bytes and 0 itself.
extern const char16_t kSingle[256];
// [LeadRow(lead)][trail - kFirstTrail] -> UTF-16 unit; 0 where the pair is no character.
extern const char16_t kPairs[kLeadBytes][kTrailBytes];
// UTF-16 unit -> bytes (the lead byte high), 0 where the code page has none: the unit's high byte
// picks its block of kEncodeBlocks, and block 0 is all none, as most blocks are.
extern const uint8_t kEncodeBlockOf[256];
extern const uint16_t kEncodeBlocks[][256];

}  // namespace platform::text::cp932
