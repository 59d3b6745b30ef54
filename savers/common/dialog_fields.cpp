/*
 * Moves settings between the profile, the dialog's controls and the variables they live in, driven
 * by a table of fields. Reading and saving both pass through StoreSetting, and the same limit
 * functions apply to profile values, dialog input and command line numbers. ShowDialogFields only
 * fills controls from the variables, so the settings must be read before it runs.
 */
#include "savers/common/dialog_fields.h"

#include "savers/common/saver_common.h"
#include "shell/shell.h"

namespace {

int32_t ReadField(HWND dialog, const DialogField& field) {
    int32_t value = 0;
    switch (field.setting.kind) {
    case FieldKind::Unsigned:
        // Without a success flag, text that is no number reads as 0, which the field's limit may
        // then raise.
        value = static_cast<int32_t>(GetDlgItemInt(dialog, field.id, nullptr, FALSE));
        break;
    case FieldKind::Signed:
        value = static_cast<int32_t>(GetDlgItemInt(dialog, field.id, nullptr, TRUE));
        break;
    case FieldKind::CheckBox:
        value = static_cast<int32_t>(IsDlgButtonChecked(dialog, field.id));
        break;
    }
    return field.limit ? field.limit(value) : value;
}

// The pointer that is set decides the width. A 16-bit setting keeps the low bits, so 65536 is
// stored as 0.
void StoreSetting(const FieldSetting& setting, int32_t value) {
    if (setting.unsigned16) {
        *setting.unsigned16 = static_cast<uint16_t>(value);
    } else {
        *setting.signed32 = value;
    }
}

}  // namespace

FieldRange RangeOfField(const DialogField& field) {
    // Starts as the check box range, which the two number kinds replace.
    FieldRange range{0, 1};
    if (field.setting.kind == FieldKind::Unsigned) range = {0, 65535};
    if (field.setting.kind == FieldKind::Signed) range = {INT32_MIN, INT32_MAX};
    // Every limit of the family is a clamp, so the ends of the range map to its ends.
    if (field.limit) range = {field.limit(range.low), field.limit(range.high)};
    return range;
}

// Compares in 64 bits, so 2147483648 is still seen as too large for a signed field; after both
// tests the cast loses nothing.
int32_t ClampToField(const DialogField& field, int64_t value) {
    const FieldRange range = RangeOfField(field);
    if (value < range.low) return range.low;
    if (value > range.high) return range.high;
    return static_cast<int32_t>(value);
}

void ReadFieldSettings(const DialogField* fields, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const int32_t value = ReadProfileInt(fields[i].key, fields[i].defaultValue);
        StoreSetting(fields[i].setting, fields[i].limit ? fields[i].limit(value) : value);
    }
}

void ShowDialogFields(HWND dialog, const DialogField* fields, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const FieldSetting& setting = fields[i].setting;
        if (setting.kind == FieldKind::Unsigned) SetDlgItemInt(dialog, fields[i].id, *setting.unsigned16, FALSE);
        if (setting.kind == FieldKind::Signed) {
            // The cast keeps the bit pattern, and TRUE has it shown as signed, with a minus where
            // needed.
            SetDlgItemInt(dialog, fields[i].id, static_cast<UINT>(*setting.signed32), TRUE);
        }
    }
}

BOOL SaveDialogFields(HWND dialog, const DialogField* fields, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // All variables take their new values before the first write. A failed write therefore
        // leaves them changed, and the keys before it already written.
        StoreSetting(fields[i].setting, ReadField(dialog, fields[i]));
    }
    for (size_t i = 0; i < count; ++i) {
        const FieldSetting& setting = fields[i].setting;
        if (!WriteProfileInt(shellState.sectionName, fields[i].key,
                             setting.unsigned16 ? *setting.unsigned16 : *setting.signed32)) {
            // The write that failed set the last error: nothing may run before it is read.
            ShowSaveFailure(dialog, GetLastError());
            return FALSE;
        }
    }
    return TRUE;
}
