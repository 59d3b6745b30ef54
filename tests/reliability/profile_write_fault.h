// The write faults of the profile file that a configuration run's OK can meet, as a table, and
// the file the runs start from: another program's section, odd spacing, LF line endings.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/kernel/profile_file.h"

struct ProfileWriteFault {
    const char* name;
    platform::kernel::profile::WriteFault fault;
};

inline const ProfileWriteFault kProfileWriteFaults[] = {
    {"NoTemporaryFile", platform::kernel::profile::WriteFault::CreateTemporary},  // read-only folder
    {"DiskFull", platform::kernel::profile::WriteFault::WriteData},
    {"FlushFails", platform::kernel::profile::WriteFault::Flush},
    {"RenameFails", platform::kernel::profile::WriteFault::Rename},
};

inline void PrintTo(const ProfileWriteFault& fault, std::ostream* out) { *out << fault.name; }

inline std::string ProfileBefore(const std::string& section) {
    return "; kept as it is\n[ScreenSaver.Other]\nx = 1\n\n[" + section + "]\nPWProtected=1\n  odd = 2  \n";
}
