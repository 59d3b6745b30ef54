// The process's wide command line: built from argv at start-up, returned by GetCommandLineW.
#include <string>
#include <vector>

#include "platform/kernel/codepage.h"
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

bool NeedsQuotes(const std::u16string& argument) {
    return argument.empty() || argument.find_first_of(u" \t") != std::u16string::npos;
}

}  // namespace

std::u16string CommandLineFromArgs(int argc, char** argv) {
    std::u16string line;
    for (int i = 0; i < argc; ++i) {
        if (!argv || !argv[i]) break;
        std::u16string argument = platform::text::FromUtf8(argv[i]);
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
