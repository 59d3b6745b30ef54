// Why a settings write failed, in the words the user reads: the platform's last-error code of the
// refused profile write turned into a short sentence. Pure logic, checked as a table.
#pragma once

#include "platform/win32.h"

// The sentence for `error`, code page 932 text; null for a code without one of its own, which
// the message then gives by number.
const char* SaveFailureReason(DWORD error);
