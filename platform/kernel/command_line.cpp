// The process's wide command line: built from argv at start-up, returned by GetCommandLineW.
#include <string>
#include <vector>

#include "platform/kernel/process.h"
#include "platform/win32.h"

namespace platform::kernel {
namespace {

// Turns argv into one UTF-16 line and keeps it in a function-local static, which SetCommandLine
// replaces and GetCommandLineW exposes in place. CommandLineFromArgs only returns the text, so
// start-up code must pass it to SetCommandLine; until then the stored line is empty. Replacing the
// line can move its buffer, so fetch the pointer again afterwards.
std::u16string& StoredCommandLine() {
    static std::u16string line;
    return line;
}

// UTF-8 to UTF-16; a malformed byte becomes U+FFFD.
std::u16string DecodeUtf8(const char* text) {
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned c = *p;
        int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0x80 && (extra == 0 || c >= 0xF8)) {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        // The mask keeps the lead byte's payload bits: for E3 82 B3, extra is 2, E3 & 0F gives 3,
        // and the loop builds 30B3.
        unsigned code = extra == 0 ? c : c & (0x3F >> extra);
        int taken = 1;
        for (; taken <= extra; ++taken) {
            unsigned next = p[taken];
            // The terminating zero fails this test too, so a sequence cut short never reads past
            // the string.
            if ((next & 0xC0) != 0x80) break;
            code = (code << 6) | (next & 0x3F);
        }
        if (taken <= extra) {
            out.push_back(0xFFFD);
            // Skips only the bytes accepted so far; the one that broke the sequence is decoded
            // afresh.
            p += taken;
            continue;
        }
        p += taken;
        if (code >= 0x10000) {
            // U+1F600 leaves F600 here, giving the pair D83D DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

bool NeedsQuotes(const std::u16string& argument) {
    return argument.empty() || argument.find_first_of(u" \t") != std::u16string::npos;
}

}  // namespace

std::u16string CommandLineFromArgs(int argc, char** argv) {
    std::u16string line;
    for (int i = 0; i < argc; ++i) {
        if (!argv || !argv[i]) break;
        std::u16string argument = DecodeUtf8(argv[i]);
        if (i > 0) line.push_back(u' ');
        if (NeedsQuotes(argument)) {
            line += u'"';
            line += argument;
            line += u'"';
        } else {
            line += argument;
        }
    }
    return line;
}

void SetCommandLine(std::u16string commandLine) { StoredCommandLine() = std::move(commandLine); }

}  // namespace platform::kernel

LPWSTR WINAPI GetCommandLineW(void) {
    // The buffer lives as long as the process, as the platform's does.
    return reinterpret_cast<LPWSTR>(platform::kernel::StoredCommandLine().data());
}
