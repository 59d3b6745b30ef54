// Classic dialog templates (DLGTEMPLATE with its DLGITEMTEMPLATE items) as the resource compiler
// writes them, read into plain records. The extended form is not accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace platform::user::dlg {

// A template field that holds either nothing, an ordinal (0xFFFF then a WORD) or a string.
struct NameOrOrdinal {
    enum class Kind { None, Ordinal, Name } kind = Kind::None;
    WORD ordinal = 0;
    std::u16string name;

    bool operator==(const NameOrOrdinal&) const = default;
};

struct DialogItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    WORD id = 0;
    NameOrOrdinal className;  // ordinal 0x0080 BUTTON, 0x0081 EDIT, 0x0082 STATIC, ...
    NameOrOrdinal text;       // an ordinal names a resource (the icon of an SS_ICON static)
    std::vector<uint8_t> creationData;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    NameOrOrdinal menu;
    NameOrOrdinal className;  // None: the standard dialog class
    std::u16string title;
    WORD pointSize = 0;       // with DS_SETFONT only
    std::u16string faceName;
    std::vector<DialogItemTemplate> items;
};

// Reads a template; nullopt when any field runs past `size` or the template is extended.
std::optional<DialogTemplate> ParseDialogTemplate(const uint8_t* data, size_t size);

// The window class name of an item: the predefined class of an ordinal (empty for one that is
// not known), or the string itself.
std::u16string ItemClassName(const NameOrOrdinal& className);

}  // namespace platform::user::dlg
