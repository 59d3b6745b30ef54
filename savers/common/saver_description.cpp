/*
 * Turns a saver's description into the texts that present it: the xscreensaver program line, the
 * usage text, the manual page and the xscreensaver XML file. The last three walk the same settings
 * table, leave out fields without an option name, and take ranges and defaults from it, so a
 * change to the table reaches them all. Table text passes through Roff or Xml where the target
 * format needs escaping. The functions keep no state and only return strings.
 */
#include "savers/common/saver_description.h"

#include <algorithm>

namespace {

// char8_t is a type of its own, so the bytes are reinterpreted and copied unchanged; a null label
// gives an empty string.
std::string Utf8(const char8_t* text) { return text ? std::string(reinterpret_cast<const char*>(text)) : std::string(); }

// The option name decides whether a field appears at all: one without it is still a dialog setting
// but is missing from the usage text, the manual page and the XML.
bool Offered(const DialogField& field) { return field.option != nullptr; }

// Every kind except the check box takes a value after its option.
bool IsNumber(const DialogField& field) { return field.setting.kind != FieldKind::CheckBox; }

// A range short enough to slide through; the others are typed in.
bool Slides(const DialogField& field) {
    // The subtraction is done in 64 bits, because a full 32-bit range spans 4294967295 and would
    // overflow an int. A range of 1 to 200 spans 199 and slides.
    const FieldRange range = RangeOfField(field);
    return static_cast<int64_t>(range.high) - range.low <= 1000;
}

// Limits of 1 and 200 with a default of 50 give "1 to 200, default 50". The usage text and the
// manual page call this for check boxes too.
std::string RangeText(const DialogField& field) {
    const FieldRange range = RangeOfField(field);
    return std::to_string(range.low) + " to " + std::to_string(range.high) + ", default " +
           std::to_string(field.defaultValue);
}

// The option as it is typed: "--speed N", or "--name, --no-name" for a check box.
std::string OptionSpelling(const DialogField& field) {
    if (IsNumber(field)) return std::string("--") + field.option + " N";
    return std::string("--") + field.option + ", --no-" + field.option;
}

// Text for man(7): backslashes and minus signs escaped, and no line that starts with a control
// character.
std::string Roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    // The \& prints nothing but keeps a leading dot or apostrophe from being read as a request.
    // Only the start of the string is checked, so callers pass text of a single line.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// Works character by character, so the ampersands it inserts are not escaped again. Double quotes
// are replaced because labels end up inside quoted attributes; UTF-8 bytes pass through as they
// are.
std::string Xml(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// The manual page describes the same modes in its own markup, so a change here needs one in
// ManualPage as well.
const char kModes[] =
    "  /s, -s, s       save mode: the saver on the whole screen, or in the window that\n"
    "                  xscreensaver names; any key, click or mouse movement ends it\n"
    "  /c, -c, c       the settings dialog\n"
    "  anything else   the settings dialog too (nothing, \"/p 1234\", \"/a\", ...)\n";

}  // namespace

// The quoted name is the label xscreensaver shows, and the command follows it: "KOPARU3"  KOPARU3
// -s.
std::string XScreenSaverProgramLine(const SaverDescription& saver) {
    // xscreensaver-settings reads every argument as a switch, which must begin with a hyphen: -s, not /s.
    return std::string("\"") + saver.program + "\"  " + saver.program + " -s";
}

std::string UsageText(const SaverDescription& saver, const std::string& profilePath) {
    const std::string program = saver.program;
    std::string text = "Usage: " + program + " [MODE] [OPTION]...\n" + program + " " + saver.summary + ".\n\n";
    text += "Modes (the first argument, as for a Windows screen saver):\n";
    text += kModes;
    text += "\nOptions of save mode, each for this run only (the profile is not written; a value out\n"
            "of range is brought into it):\n";
    for (size_t i = 0; i < saver.fieldCount; ++i) {
        const DialogField& field = saver.fields[i];
        if (!Offered(field)) continue;
        std::string spelling = "  " + OptionSpelling(field);
        // Pads to column 22, where the fixed option lines below start their text. "  --count N"
        // has 11 characters and gets 11 spaces; a spelling of 22 or more still gets one space, and
        // nothing is ever cut off.
        spelling.resize(std::max<size_t>(spelling.size() + 1, 22), ' ');
        text += spelling + Utf8(field.label) + ": " + RangeText(field) + "\n";
    }
    text += "  -root, --root       draw on the root window\n"
            "  -window-id ID, --window-id ID\n"
            "                      draw in the X window ID (decimal, or hexadecimal after 0x)\n"
            "  -h, --help          show this help and exit\n"
            "      --version       show the version and exit\n\n";
    text += "Settings: section [ScreenSaver." + program + "] of " + profilePath + "\n\n";
    text += "In xscreensaver: with the folder of " + program +
            " on PATH, add this line to the programs: list\n"
            "in ~/.xscreensaver (close xscreensaver-settings first), then run xscreensaver-command -restart:\n"
            "    " + XScreenSaverProgramLine(saver) + "  \\n\\\n";
    return text;
}

std::string ManualPage(const SaverDescription& saver, const char* version) {
    const std::string program = saver.program;
    // The third argument of .TH, the date, stays empty, so the page depends only on the
    // description and the version.
    std::string page = ".TH " + program + " 6 \"\" \"koparu " + version + "\" \"Screen savers\"\n";
    page += ".SH NAME\n" + program + " \\- " + Roff(saver.summary) + "\n";
    page += ".SH SYNOPSIS\n.B " + program + "\n.RB [ /s | /c ]\n.RI [ option ...]\n";
    page += ".SH DESCRIPTION\n.B " + program + "\n" + Roff(saver.summary) +
            ", on a black screen.\n"
            "It is a Windows screen saver built for Linux: its first argument is its mode, and its\n"
            "settings are those of its Japanese settings dialog.\n"
            "Any key, mouse button or mouse movement of four pixels or more ends save mode.\n";
    page += ".SH MODES\n"
            ".TP\n.BR /s \", \" \\-s \", \" s\n"
            "Save mode: the saver on the whole screen, or in the window that xscreensaver names.\n"
            ".TP\n.BR /c \", \" \\-c \", \" c\n"
            "The settings dialog, which writes the settings to the profile on OK.\n"
            ".TP\nanything else\n"
            "The settings dialog too: no argument at all, or\n.B \"/p 1234\"\nfor instance.\n";
    page += ".SH OPTIONS\n"
            "Each setting of the dialog is an option of save mode.\n"
            "It holds for that run only and writes nothing; a value out of range is brought into\n"
            "the range, and a value that is no number is reported on standard error and the\n"
            "profile's setting is used.\n";
    for (size_t i = 0; i < saver.fieldCount; ++i) {
        const DialogField& field = saver.fields[i];
        if (!Offered(field)) continue;
        page += ".TP\n";
        if (IsNumber(field)) {
            // .BI alternates bold and italic and joins its arguments without spaces, so the gap
            // before n has to be inside the quotes.
            page += ".BI \\-\\-" + Roff(field.option) + " \" n\"\n";
        } else {
            // .BR alternates bold and roman: both spellings come out bold, with the comma between
            // them in roman.
            page += ".BR \\-\\-" + Roff(field.option) + " \", \" \\-\\-no\\-" + Roff(field.option) + "\n";
        }
        page += Roff(Utf8(field.label)) + ": " + Roff(RangeText(field)) + ".\n";
    }
    page += ".TP\n.BR \\-root \", \" \\-\\-root\n"
            "Draw on the root window.\n"
            ".TP\n.BI \\-window\\-id \" id\" \"\\fR, \\fP\" \\-\\-window\\-id \" id\"\n"
            "Draw in the X window\n.IR id ,\nin decimal or, after 0x, in hexadecimal.\n"
            ".TP\n.BR \\-h \", \" \\-\\-help\n"
            "Show the modes, the options and where the settings live, and exit.\n"
            ".TP\n.B \\-\\-version\nShow the version and exit.\n";
    page += ".SH FILES\n"
            ".TP\n.I $XDG_CONFIG_HOME/koparu/control.ini\n"
            "The settings, in the section\n.BI [ScreenSaver." + program + "] ,\n"
            "as code page 932 text; without\n.B XDG_CONFIG_HOME\nin\n"
            ".IR ~/.config/koparu/control.ini .\n";
    page += ".SH ENVIRONMENT\n"
            ".TP\n.B XSCREENSAVER_WINDOW\n"
            "The window that xscreensaver gives a save run to draw in; its size is the screen's.\n"
            ".TP\n.B XDG_CONFIG_HOME\nWhere the settings folder is.\n"
            ".TP\n.B DISPLAY\nThe X display.\n";
    page += ".SH EXIT STATUS\n"
            "0 after save mode,\n.B \\-\\-help\nand\n.BR \\-\\-version ;\n"
            "1 after the settings dialog; 2 for an option it does not know.\n";
    page += ".SH XSCREENSAVER\n"
            "With the folder of\n.B " + program +
            "\non\n.BR PATH ,\nadd this line to the\n.B programs:\nlist in\n.I ~/.xscreensaver\n"
            "and run\n.BR \"xscreensaver\\-command \\-restart\" :\n"
            ".PP\n.nf\n.RS\n" + Roff(XScreenSaverProgramLine(saver)) + "  \\en\\e\n.RE\n.fi\n";
    page += ".SH SEE ALSO\n.BR xscreensaver (1),\n.BR xscreensaver\\-settings (1)\n";
    return page;
}

std::string XScreenSaverConfig(const SaverDescription& saver) {
    const std::string program = saver.program;
    std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n";
    file += "<screensaver name=\"" + program + "\" _label=\"" + program + "\">\n";
    // Fixed argument of every run: without -s the program would open its settings dialog instead
    // of drawing.
    file += "  <command arg=\"-s\"/>\n\n";
    for (size_t i = 0; i < saver.fieldCount; ++i) {
        const DialogField& field = saver.fields[i];
        if (!Offered(field)) continue;
        // The option name goes into the attributes unescaped, so it must not contain quotes,
        // ampersands or angle brackets.
        const std::string id = field.option;
        const std::string label = Xml(Utf8(field.label));
        if (!IsNumber(field)) {
            // Checked by default: unchecking it asks for --no-name; otherwise checking asks for --name.
            file += "  <boolean id=\"" + id + "\" _label=\"" + label + "\" " +
                    (field.defaultValue ? "arg-unset=\"--no-" + id + "\"" : "arg-set=\"--" + id + "\"") + "/>\n";
            continue;
        }
        const FieldRange range = RangeOfField(field);
        const std::string low = std::to_string(range.low);
        const std::string high = std::to_string(range.high);
        // xscreensaver puts the chosen value in place of the percent sign, so "--count %" with 80
        // chosen runs as --count 80.
        file += "  <number id=\"" + id + "\" type=\"" + (Slides(field) ? "slider" : "spinbutton") +
                "\" arg=\"--" + id + " %\"\n          _label=\"" + label + "\"";
        // End labels are written for sliders alone; a spin button gets its limits just from low
        // and high.
        if (Slides(field)) file += " _low-label=\"" + low + "\" _high-label=\"" + high + "\"";
        file += "\n          low=\"" + low + "\" high=\"" + high + "\" default=\"" +
                std::to_string(field.defaultValue) + "\"/>\n";
    }
    file += "\n  <_description>\n" + Xml(program + " " + saver.summary) +
            ", on a black screen.\n\n"
            "A Windows screen saver built for Linux. Its settings are those of its Japanese settings "
            "dialog (" + program + " /c), kept in ~/.config/koparu/control.ini; the values set here "
            "hold for xscreensaver's runs only.\n  </_description>\n";
    file += "</screensaver>\n";
    return file;
}
