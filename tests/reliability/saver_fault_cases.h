// What one saver's runs under refused resources expect, beside what every saver's do: the faults
// it is run under, the size and length of its runs, and the checks that read its own state. Each
// saver's cases file defines FaultCases().
#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "tests/reliability/fault_run.h"

struct SaverFault {
    const char* name;
    std::function<void()> inject;
    bool timer;          // the frame timer starts
    bool sprite;         // the sprite loads
    bool canvas;         // the bitmap the frames are drawn on can be created (KOPARUII draws on the window)
    bool scratch = true; // KOPARU3's scratch bitmap can be created (the others make none)
};

inline void PrintTo(const SaverFault& fault, std::ostream* out) { *out << fault.name; }

struct SaverFaultCases {
    int width, height;
    unsigned ticks;  // a run with a timer ends after these
    std::vector<SaverFault> faults;
    void (*reset)();  // the saver's state and settings as a new process has them
    void (*keep)();   // at each idle of a run: what `expect` reads afterwards
    // The saver's own checks after a run under `fault`, whose ticks have all come if it had a timer.
    void (*expect)(const SaverFault& fault, const FaultRun& run);
};

const SaverFaultCases& FaultCases();
