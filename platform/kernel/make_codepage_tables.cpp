// Writes code page 932's lookup tables (codepage_tables.h) as a C++ source, once at build time,
// from glibc's iconv and the bytes the platform's table has where iconv has none. Fails, writing
// nothing, where iconv cannot convert between CP932 and UTF-16.
//   make_codepage_tables OUTPUT
#include "platform/kernel/codepage.h"
#include "platform/kernel/codepage_tables.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace {

using namespace platform::text;

// Asks iconv about each byte, byte pair and UTF-16 unit and prints the answers as the C++ tables
// that the converter links against. Make fills a Tables through DecodeOne and EncodeOne, Source
// compresses the encoding into shared blocks and formats everything, and main opens the output
// once both have succeeded. A 0 means "no mapping" throughout, so a character that iconv rejects
// becomes an empty entry and not an error. Row and column numbers come from LeadRow and
// kFirstTrail, the same ones the lookups use.
bool IsTrailByte(int b) { return b >= cp932::kFirstTrail && b <= cp932::kLastTrail && b != 0x7F; }

// Converts one character's bytes with iconv; 0 when iconv rejects them or yields more than one
// UTF-16 unit.
char16_t DecodeOne(iconv_t cd, const char* bytes, size_t length) {
    // Room for two units, so that a longer result shows up in the length check below.
    char16_t out[2] = {};
    char* in = const_cast<char*>(bytes);
    size_t inLeft = length;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    // Resets the descriptor, which is shared by all calls, so that nothing carries over from the
    // previous character.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return 0;
    if (sizeof out - outLeft != sizeof(char16_t)) return 0;
    return out[0];
}

// A UTF-16 unit's CP932 bytes (the lead byte high), 0 when iconv has none.
uint16_t EncodeOne(iconv_t cd, char16_t unit) {
    char* in = reinterpret_cast<char*>(&unit);
    size_t inLeft = sizeof unit;
    char out[4] = {};
    char* outPtr = out;
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return 0;
    switch (sizeof out - outLeft) {
        case 1: return static_cast<uint8_t>(out[0]);
        // Going through uint8_t stops sign extension: bytes 83 41 must give 0x8341, and a negative
        // char would set the upper bits.
        case 2: return static_cast<uint16_t>(static_cast<uint8_t>(out[0]) << 8 | static_cast<uint8_t>(out[1]));
        default: return 0;
    }
}

// The braces zero every entry, so whatever Make skips already reads as "no mapping".
struct Tables {
    std::array<char16_t, 256> single{};
    std::array<std::array<char16_t, cp932::kTrailBytes>, cp932::kLeadBytes> pairs{};
    std::array<uint16_t, 0x10000> encode{};
};

bool Make(Tables& t) {
    // DecodeOne and EncodeOne pass char16_t memory straight to iconv as UTF-16LE, which relies on
    // a little-endian build machine.
    iconv_t toUtf16 = iconv_open("UTF-16LE", "CP932");
    iconv_t fromUtf16 = iconv_open("CP932", "UTF-16LE");
    const bool opened = toUtf16 != reinterpret_cast<iconv_t>(-1) && fromUtf16 != reinterpret_cast<iconv_t>(-1);
    if (opened) {
        // Byte 0 is skipped and keeps its 0, which NextAnsiCharacter reads as a real NUL.
        for (int b = 1; b < 256; ++b) {
            if (IsLeadByte(static_cast<uint8_t>(b))) continue;
            char c = static_cast<char>(b);
            t.single[b] = DecodeOne(toUtf16, &c, 1);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(static_cast<uint8_t>(lead))) continue;
            for (int trail = cp932::kFirstTrail; trail <= cp932::kLastTrail; ++trail) {
                if (!IsTrailByte(trail)) continue;
                char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                t.pairs[cp932::LeadRow(static_cast<uint8_t>(lead))][trail - cp932::kFirstTrail] =
                    DecodeOne(toUtf16, bytes, 2);
            }
        }
        // Encoding is asked for unit by unit and not derived by inverting the pairs: several byte
        // pairs can decode to one character, and iconv settles which of them is written back.
        for (uint32_t unit = 1; unit < 0x10000; ++unit) {
            if (unit >= 0xD800 && unit <= 0xDFFF) continue;
            t.encode[unit] = EncodeOne(fromUtf16, static_cast<char16_t>(unit));
        }
        // The platform's table gives the bytes iconv leaves out characters of their own.
        const std::pair<uint8_t, char16_t> extras[] = {
            {0x80, u'\u0080'}, {0xA0, u'\uF8F0'}, {0xFD, u'\uF8F1'}, {0xFE, u'\uF8F2'}, {0xFF, u'\uF8F3'}};
        for (auto [byte, unit] : extras) {
            // Applied in each direction only where iconv gave nothing, so its own mappings win.
            if (t.single[byte] == 0) t.single[byte] = unit;
            if (t.encode[unit] == 0) t.encode[unit] = byte;
        }
    }
    // Each is tested separately, as one may have opened when the other did not.
    if (toUtf16 != reinterpret_cast<iconv_t>(-1)) iconv_close(toUtf16);
    if (fromUtf16 != reinterpret_cast<iconv_t>(-1)) iconv_close(fromUtf16);
    return opened;
}

template <typename Values>
void WriteValues(std::ostream& out, const Values& values) {
    int column = 0;
    for (auto v : values) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%04X,", static_cast<unsigned>(v));
        out << (column == 0 ? "    " : " ") << text;
        if (++column == 12) {
            out << '\n';
            column = 0;
        }
    }
    // Ends a partly filled last line: 256 values make 21 lines of 12 and one of 4.
    if (column) out << '\n';
}

std::string Source(const Tables& t) {
    // The encoding in blocks of 256 units, each distinct block once, the empty one first.
    using Block = std::array<uint16_t, 256>;
    // One zeroed block, entered in the map as number 0, so that every high byte without encodings
    // shares it.
    std::vector<Block> blocks(1);
    std::map<Block, int> blockNumbers{{blocks[0], 0}};
    std::array<int, 256> blockOf{};
    for (int high = 0; high < 256; ++high) {
        Block block;
        for (int low = 0; low < 256; ++low) block[low] = t.encode[high << 8 | low];
        // The number offered is the index push_back will use. If an equal block exists, emplace
        // adds nothing and returns that block's number.
        auto [at, added] = blockNumbers.emplace(block, static_cast<int>(blocks.size()));
        if (added) blocks.push_back(block);
        blockOf[high] = at->second;
    }

    std::ostringstream out;
    out << "// Made by make_codepage_tables from the build machine's iconv.\n"
           "#include \"platform/kernel/codepage_tables.h\"\n\n"
           "namespace platform::text::cp932 {\n\n"
           "const char16_t kSingle[256] = {\n";
    WriteValues(out, t.single);
    out << "};\n\nconst char16_t kPairs[kLeadBytes][kTrailBytes] = {\n";
    for (const auto& row : t.pairs) {
        out << "  {\n";
        WriteValues(out, row);
        out << "  },\n";
    }
    out << "};\n\nconst uint8_t kEncodeBlockOf[256] = {\n";
    WriteValues(out, blockOf);
    out << "};\n\nconst uint16_t kEncodeBlocks[][256] = {\n";
    for (const Block& block : blocks) {
        out << "  {\n";
        WriteValues(out, block);
        out << "  },\n";
    }
    out << "};\n\n}  // namespace platform::text::cp932\n";
    // kEncodeBlockOf holds uint8_t, so 255 is the highest usable number. With 256 distinct blocks
    // besides the empty one there would be 257; the empty string tells main to stop.
    return blocks.size() <= 256 ? out.str() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_codepage_tables OUTPUT\n");
        return 2;
    }
    // Static because the tables take about 150 kB, which is better kept off the stack.
    static Tables tables;
    if (!Make(tables)) {
        std::fprintf(stderr, "make_codepage_tables: iconv cannot convert between CP932 and UTF-16LE\n");
        return 1;
    }
    std::string source = Source(tables);
    if (source.empty()) {
        std::fprintf(stderr, "make_codepage_tables: more blocks than kEncodeBlockOf can number\n");
        return 1;
    }
    // Opening truncates the file, so it waits until the source is complete; an earlier failure
    // leaves an existing output untouched.
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << source;
    // Closing flushes the buffer, so the test after it also catches writes that fail only then.
    file.close();
    if (!file) {
        std::fprintf(stderr, "make_codepage_tables: cannot write %s\n", argv[1]);
        // Removes a partial file, which a later build step could otherwise take for a finished
        // one.
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
