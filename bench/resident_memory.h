// The process's resident memory, as the system counts it, for the memory benchmarks.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// The resident set in kilobytes, or -1 when it cannot be read. From the page tables
// (smaps_rollup), not VmRSS: the kernel updates VmRSS from per-thread counts now and then, so it
// may lag by tens of pages, which would hide or invent a small growth.
inline long ResidentKilobytes() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.rfind("Rss:", 0) == 0) return std::strtol(line.c_str() + 4, nullptr, 10);
    }
    return -1;
}
