#include "savers/common/dialog_fields.h"

#include "shell/shell.h"

namespace {

int32_t ReadField(HWND dialog, const DialogField& field) {
    int32_t value = 0;
    switch (field.setting.kind) {
    case FieldKind::Unsigned:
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

}  // namespace

void ShowDialogFields(HWND dialog, const DialogField* fields, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const FieldSetting& setting = fields[i].setting;
        if (setting.kind == FieldKind::Unsigned) SetDlgItemInt(dialog, fields[i].id, *setting.unsigned16, FALSE);
        if (setting.kind == FieldKind::Signed) {
            SetDlgItemInt(dialog, fields[i].id, static_cast<UINT>(*setting.signed32), TRUE);
        }
    }
}

BOOL SaveDialogFields(HWND dialog, const DialogField* fields, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const int32_t value = ReadField(dialog, fields[i]);
        if (fields[i].setting.unsigned16) {
            *fields[i].setting.unsigned16 = static_cast<uint16_t>(value);
        } else {
            *fields[i].setting.signed32 = value;
        }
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
