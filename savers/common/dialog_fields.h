// The settings a dialog shows and saves, each described once as a row of a table: its control,
// its profile key, how it reads (an unsigned or a signed number, or a check box), the setting it
// holds, any limit on what is read back, its default, and the option, label and English name
// under which the native command line and xscreensaver's settings offer it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

enum class FieldKind { Unsigned, Signed, CheckBox };

// An unsigned number field holds a 16-bit setting; a signed one, and a check box, a 32-bit one.
struct FieldSetting {
    FieldKind kind;
    uint16_t* unsigned16;
    int32_t* signed32;
};
constexpr FieldSetting Unsigned16(uint16_t* setting) { return {FieldKind::Unsigned, setting, nullptr}; }
constexpr FieldSetting Signed32(int32_t* setting) { return {FieldKind::Signed, nullptr, setting}; }
constexpr FieldSetting CheckBox(int32_t* setting) { return {FieldKind::CheckBox, nullptr, setting}; }

struct DialogField {
    int id;               // the control
    const char* key;      // the key in the program's own profile section
    FieldSetting setting;
    int32_t (*limit)(int32_t) = nullptr;  // applied to the number read back; null for none
    int32_t defaultValue = 0;              // what a missing key reads
    const char* option = nullptr;          // ASCII option name ("speed"); null when no control shows it
    const char8_t* label = nullptr;        // the dialog's own words for it, UTF-8
    const char* name = nullptr;            // what it is in English, for the texts outside the dialog
};

// The values a field's read-back can give: its kind's range (0..65535 for an unsigned number,
// the signed 32-bit range for a signed one, 0..1 for a check box) through its limit.
struct FieldRange {
    int32_t low;
    int32_t high;
};
FieldRange RangeOfField(const DialogField& field);
// A value brought into the field's range.
int32_t ClampToField(const DialogField& field, int64_t value);

// Every setting from its key by the profile read rule (a missing key reads the default), through
// the field's limit, in table order.
void ReadFieldSettings(const DialogField* fields, size_t count);

// WM_INITDIALOG: each number setting in its field, in signed or unsigned decimal. Check boxes
// are only read back: the dialogs never set them.
void ShowDialogFields(HWND dialog, const DialogField* fields, size_t count);
// OK: every field read back into its setting (a number field without a number reads 0; an
// unsigned one keeps the low 16 bits), then every setting written to its key, in table order.
// A write that fails stops it: the user is told which file and why, in a message box over the
// dialog, and the result is FALSE, on which the dialog stays open. TRUE when all were written.
BOOL SaveDialogFields(HWND dialog, const DialogField* fields, size_t count);
