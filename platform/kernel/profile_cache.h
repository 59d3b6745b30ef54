// The process's copy of the profile file it reads: read and indexed once for as long as the file
// stays the same. Every read looks at the file again, so the copy is never older than the file.
#pragma once

#include <memory>
#include <string>

#include "platform/kernel/profile_index.h"

namespace platform::kernel::profile {

// The file's contents, indexed: the copy an earlier call made while the file is unchanged, else
// a new one. Null when the file cannot be read (missing included) or is no regular file.
std::shared_ptr<const Index> ReadIndexed(const std::string& path);
// Drops the copy; a write of this process calls it once it has replaced a file.
void ForgetIndexedFiles();

// Tests only: how long after its last change a file's status alone tells it apart from any later
// version (negative: the usual time). Zero lets a test see the status comparison at work.
void SetSettleTimeForTests(long long nanoseconds);

}  // namespace platform::kernel::profile
