// Any command line gives a mode and never makes the argument search leave the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "shell/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<wchar_t> line(size / 2 + 1, 0);
    for (size_t i = 0; i + 1 < size; i += 2) {
        line[i / 2] = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    }
    line.back() = 0;
    const wchar_t* arguments = SkipProgramName(line.data());
    if (arguments < line.data() || arguments >= line.data() + line.size()) std::abort();
    ShellMode mode = ChooseShellMode(arguments);
    if (mode != ShellMode::Save && mode != ShellMode::ConfigureOwned && mode != ShellMode::ConfigureUnowned) std::abort();
    return 0;
}
