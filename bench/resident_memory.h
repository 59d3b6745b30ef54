// The process's resident memory, as the system counts it, for the memory benchmarks.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// VmRSS in kilobytes, or -1 when it cannot be read.
inline long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}
