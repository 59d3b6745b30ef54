// The decimal text of GetDlgItemInt and SetDlgItemInt.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32.h"

namespace platform::user::dlg {

struct DialogNumber {
    UINT value = 0;
    bool translated = false;
};

// Leading blanks are skipped, then an optional sign and at least one digit; whatever follows the
// digits is ignored. A signed reading holds INT_MIN to INT_MAX; an unsigned one takes no minus
// sign and holds 0 to UINT_MAX. Anything else reads as 0, not translated.
DialogNumber ParseDialogNumber(std::u16string_view text, bool isSigned);

// "%d" of the value as a signed integer, or "%u".
std::u16string FormatDialogNumber(UINT value, bool isSigned);

}  // namespace platform::user::dlg
