/*
 * Turns a saver's settings table into the texts shown outside its dialog: the --help text, a
 * man(7) page and the XML that xscreensaver-settings reads. The three builders walk the table in
 * order and pass over rows without an option name. The help text and the manual page take their
 * fixed wording from one word table per language, while the XML is in English with the Japanese
 * labels in brackets. Escaping is done piece by piece as table text is added, so the ready markup
 * of the word tables must not go through Roff. No state is kept between calls.
 */
#include "savers/common/saver_description.h"

#include <algorithm>
#include <cstring>

namespace {

// std::string does not take char8_t text, but a char pointer may read the bytes of any object, so
// the UTF-8 passes through unchanged. Null gives an empty string, so a row without a label does
// not stop a builder.
std::string Utf8(const char8_t* text) { return text ? std::string(reinterpret_cast<const char*>(text)) : std::string(); }

// The builders ask this before anything else about a row: SettingName, OptionSpelling and WidgetOf
// use the option without a null test of their own.
bool Offered(const DialogField& field) { return field.option != nullptr; }

// Signed and unsigned fields both count: their option is followed by a value, where a check box
// has a second, --no- spelling instead.
bool IsNumber(const DialogField& field) { return field.setting.kind != FieldKind::CheckBox; }

// The setting's English name with the dialog's Japanese label beside it; in Japanese, the label
// first.
std::string SettingName(const DialogField& field, TextLanguage language) {
    // The option stands in for a missing name, so one of the two must be set. With the name
    // "Speed" and the label "速度" the result is "Speed [速度]" in English and "速度 [Speed]" in
    // Japanese.
    const std::string english = field.name ? field.name : field.option;
    const std::string label = Utf8(field.label);
    return language == TextLanguage::Japanese ? label + " [" + english + "]" : english + " [" + label + "]";
}

// The ends come from RangeOfField, so a field's own limit shows here, while the default is the
// table's number as it stands. An unsigned field with no limit and a default of 50 reads "0 to
// 65535, default 50"; a check box gets the same form, with 0 to 1 as its range.
std::string RangeText(const DialogField& field, TextLanguage language) {
    const FieldRange range = RangeOfField(field);
    const std::string low = std::to_string(range.low), high = std::to_string(range.high);
    const std::string fallback = std::to_string(field.defaultValue);
    if (language == TextLanguage::Japanese) return low + Utf8(u8"〜") + high + Utf8(u8"、既定値 ") + fallback;
    return low + " to " + high + ", default " + fallback;
}

// The option as it is typed: "--speed N", or "--name, --no-name" for a check box.
std::string OptionSpelling(const DialogField& field) {
    // Used by the help text alone. The manual page spells its options itself, since there the
    // parts of one option are set in different fonts.
    if (IsNumber(field)) return std::string("--") + field.option + " N";
    return std::string("--") + field.option + ", --no-" + field.option;
}

// Text for man(7): backslashes and minus signs escaped, and no line that starts with a control
// character.
std::string Roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A bare backslash would begin a roff escape, and a bare hyphen may be printed as a
        // typographic one, which a shell does not take when an option is copied from the page.
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    // The \& prints nothing but keeps the dot or quote from being the first character, where roff
    // would read the line as a request. So ".x-y" comes out as "\&.x\-y". Only the start of the
    // text is tested, so the argument should be a single line.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// Japanese runs have no spaces to break a line at: each character of three UTF-8 bytes (kana,
// kanji, their punctuation) is followed by a place where a line may break, and a Japanese page is
// set flush left, as lines without spaces cannot be stretched to both margins.
std::string BreakableAfterWideCharacters(const std::string& page) {
    std::string out;
    for (size_t i = 0; i < page.size(); ++i) {
        out += page[i];
        const unsigned char lead = static_cast<unsigned char>(page[i]);
        // A lead byte of 0xE0 to 0xEF opens a three-byte character; ASCII, two-byte and four-byte
        // characters and continuation bytes fail the test and are copied as they are. The two
        // bytes that follow are copied here and skipped, so that \: lands after the whole
        // character and never inside it: the six bytes of "設定" become ten.
        if ((lead & 0xF0) == 0xE0 && i + 2 < page.size()) {
            out += page.substr(i + 1, 2);
            i += 2;
            out += "\\:";
        }
    }
    return out;
}

// Japanese puts no space between sentences: a text line that ends in a wide character runs on into
// the next text line without the space a line's end would make.
std::string JoinedJapaneseLines(const std::string& page) {
    std::string out;
    size_t start = 0;
    while (start < page.size()) {
        // Without a further newline find gives npos, and the minimum turns that into the page's
        // end, so a last line without a newline is handled like the others and gains one.
        const size_t end = std::min(page.find('\n', start), page.size());
        const std::string line = page.substr(start, end - start);
        out += line;
        // The lead byte of a three-byte character stands third from the end of the line. This
        // looks at the raw text, so it must run before the \: marks are added: with one at the
        // end, the byte tested would be a continuation byte and no line would be joined.
        const bool wideEnd = line.size() >= 3 && (static_cast<unsigned char>(line[line.size() - 3]) & 0xF0) == 0xE0;
        // A line that begins with a dot is a request or macro, not running text, so the line
        // before it is left to end normally.
        const bool textNext = end + 1 < page.size() && page[end + 1] != '.';
        // With \c the next text line continues this one with no space between: "モードで、" followed by
        // "設定は" is set as one run. Macro lines are left alone, as their text is arguments.
        if (wideEnd && !line.empty() && line[0] != '.' && textNext) out += "\\c";
        out += '\n';
        start = end + 1;
    }
    return out;
}

// Serves both element text and attribute values in double quotes, which is why the single quote is
// not replaced. Each character is looked at once, so the ampersand of a replacement just written
// is not escaped again.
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

// The words of --help and of the manual page in one language. Manual page texts are man(7)
// markup already; %s stands for the program's name where a text has one.
struct Words {
    // Both tables below fill these members by position, so a member added, removed or moved here
    // needs the same change at the same place in each of them.
    const char8_t* usage;            // "Usage: %s [MODE] [OPTION]..."
    const char8_t* modesHeading;
    const char8_t* modes;
    const char8_t* optionsHeading;
    const char8_t* switchesHeading;
    const char8_t* switches;
    const char8_t* settings;         // "Settings: section [ScreenSaver.%s] of "
    const char8_t* settingsEnd;
    const char8_t* xscreensaver;     // "In xscreensaver: with the folder of %s ..."
    // The manual page.
    const char8_t* manTitle;         // its section's title
    // Begins in the middle of a sentence: ManualPage puts it directly after the summary, with no
    // newline between, so it has to open with the punctuation that carries the sentence on.
    const char8_t* manDescription;   // after the summary
    const char8_t* manModes;
    const char8_t* manOptions;
    const char8_t* manSwitches;
    const char8_t* manFiles;         // %s: the program
    const char8_t* manEnvironment;
    const char8_t* manExitStatus;
    const char8_t* manXScreenSaver;  // %s: the program
};

// Neighbouring literals join into one entry and only a comma ends it. A comma lost between two
// entries would still compile: the two would merge, every later text would move up one member, and
// the last member would be null, which Utf8 turns into empty text.
const Words kEnglish = {
    u8"Usage: %s [MODE] [OPTION]...\n",
    u8"Modes (the first argument, as for a Windows screen saver):\n",
    u8"  /s, -s, s       save mode: the saver on the whole screen, or in the window that\n"
    u8"                  xscreensaver names; any key, click or mouse movement ends it\n"
    u8"  /c, -c, c       the settings dialog\n"
    u8"  anything else   the settings dialog too (nothing, \"/p 1234\", \"/a\", ...)\n",
    u8"Options of save mode, each for this run only (the profile is not written; a value out\n"
    u8"of range is brought into it):\n",
    u8"xscreensaver's switches for every hack (alone, or after -s, each means save mode):\n",
    u8"  -fps, --fps         show the frame rate in the bottom-left corner\n"
    u8"  -root, --root       draw on the root window\n"
    u8"  -window-id ID, --window-id ID\n"
    u8"                      draw in the X window ID (decimal, or hexadecimal after 0x)\n"
    u8"  -display NAME, --display NAME\n"
    u8"                      show on the X display NAME, in place of DISPLAY\n"
    u8"  -visual V, -install, -mono, -window\n"
    u8"                      taken and ignored: they change nothing here\n"
    u8"  -h, --help          show this help and exit\n"
    u8"      --version       show the version and exit\n\n"
    u8"SIGTERM, SIGINT and SIGHUP end save mode as a key does and the dialog as Cancel does;\n"
    u8"the program then ends by that signal, which xscreensaver takes for a normal end.\n",
    u8"Settings: section [ScreenSaver.%s] of ",
    u8"\n",
    u8"In xscreensaver: with the folder of %s on PATH, add this line to the programs: list\n"
    u8"in ~/.xscreensaver (close xscreensaver-settings first), then run xscreensaver-command -restart:\n",
    u8"Screen savers",
    u8", on a black screen.\n"
    u8"It is a Windows screen saver built for Linux: its first argument is its mode, and its\n"
    u8"settings are those of its Japanese settings dialog, whose labels are given beside each\n"
    u8"option below.\n"
    u8"Any key, mouse button or mouse movement of four pixels or more ends save mode.\n",
    u8".SH MODES\n"
    u8".TP\n.BR /s \", \" \\-s \", \" s\n"
    u8"Save mode: the saver on the whole screen, or in the window that xscreensaver names.\n"
    u8".TP\n.BR /c \", \" \\-c \", \" c\n"
    u8"The settings dialog, which writes the settings to the profile on OK.\n"
    u8".TP\nanything else\n"
    u8"The settings dialog too: no argument at all, or\n.B \"/p 1234\"\nfor instance.\n",
    u8".SH OPTIONS\n"
    u8"Each setting of the dialog is an option of save mode.\n"
    u8"It holds for that run only and writes nothing; a value out of range is brought into\n"
    u8"the range, and a value that is no number is reported on standard error and the\n"
    u8"profile's setting is used.\n",
    u8".SH XSCREENSAVER'S SWITCHES\n"
    u8"The switches that xscreensaver's hacks take.\n"
    u8"Alone, or after\n.BR \\-s ,\neach means save mode.\n"
    u8".TP\n.BR \\-fps \", \" \\-\\-fps\n"
    u8"Show the frame rate in the bottom-left corner, measured over each second.\n"
    u8".TP\n.BR \\-root \", \" \\-\\-root\n"
    u8"Draw on the root window.\n"
    u8".TP\n.BI \\-window\\-id \" id\" \"\\fR, \\fP\" \\-\\-window\\-id \" id\"\n"
    u8"Draw in the X window\n.IR id ,\nin decimal or, after 0x, in hexadecimal.\n"
    u8".TP\n.BI \\-display \" name\" \"\\fR, \\fP\" \\-\\-display \" name\"\n"
    u8"Show on the X display\n.IR name ,\nin place of the one\n.B DISPLAY\nnames.\n"
    u8".TP\n.BI \\-visual \" visual\"\\fR,\\fP \\-install\\fR,\\fP \\-mono\\fR,\\fP \\-window\n"
    u8"Taken and ignored: they change nothing on this platform.\n"
    u8".TP\n.BR \\-h \", \" \\-\\-help\n"
    u8"Show the modes, the options and where the settings live, and exit.\n"
    u8".TP\n.B \\-\\-version\nShow the version and exit.\n",
    u8".SH FILES\n"
    u8".TP\n.I $XDG_CONFIG_HOME/koparu/control.ini\n"
    u8"The settings, in the section\n.BI [ScreenSaver.%s] ,\n"
    u8"as code page 932 text; without\n.B XDG_CONFIG_HOME\nin\n"
    u8".IR ~/.config/koparu/control.ini .\n",
    u8".SH ENVIRONMENT\n"
    u8".TP\n.B XSCREENSAVER_WINDOW\n"
    u8"The window that xscreensaver gives a save run to draw in; its size is the screen's.\n"
    u8".TP\n.B XDG_CONFIG_HOME\nWhere the settings folder is.\n"
    u8".TP\n.B DISPLAY\nThe X display.\n"
    u8".TP\n.BR LC_ALL \", \" LC_MESSAGES \", \" LANG\n"
    u8"The first of them that is set chooses the language of\n.BR \\-\\-help :\n"
    u8"Japanese for a Japanese locale\n.RB ( ja_JP.UTF\\-8 ),\nEnglish for any other.\n",
    u8".SH EXIT STATUS\n"
    u8"0 after save mode,\n.B \\-\\-help\nand\n.BR \\-\\-version ;\n"
    u8"1 after the settings dialog; 2 for an option it does not know.\n"
    u8"SIGTERM, SIGINT and SIGHUP end save mode as a key does and the dialog as Cancel does;\n"
    u8"then the program ends by that signal, which xscreensaver logs as a normal end.\n",
    u8".SH XSCREENSAVER\n"
    u8"With the folder of\n.B %s\non\n.BR PATH ,\nadd this line to the\n.B programs:\nlist in\n"
    u8".I ~/.xscreensaver\nand run\n.BR \"xscreensaver\\-command \\-restart\" :\n",
};

// The settings line is split differently from the English one, because Japanese names the file
// before the section: %s stands for the profile's path here, and the program's name goes between
// settings and settingsEnd. UsageText has a branch for each order.
const Words kJapanese = {
    u8"使い方: %s [モード] [オプション]...\n",
    u8"モード (Windows のスクリーンセーバーと同じく最初の引数):\n",
    u8"  /s, -s, s       表示モード: 画面全体に、または xscreensaver の指定するウィンドウに\n"
    u8"                  表示します。キー、クリック、マウスの移動で終わります\n"
    u8"  /c, -c, c       設定ダイアログ\n"
    u8"  そのほか        これも設定ダイアログ (引数なし、\"/p 1234\"、\"/a\" など)\n",
    u8"表示モードのオプション (この実行に限り有効で、プロファイルには書き込みません。範囲外の\n"
    u8"値は範囲内に収めます):\n",
    u8"xscreensaver のハックに共通のスイッチ (単独で、または -s のあとで、表示モードになります):\n",
    u8"  -fps, --fps         左下隅にフレームレートを表示します\n"
    u8"  -root, --root       ルートウィンドウに描きます\n"
    u8"  -window-id ID, --window-id ID\n"
    u8"                      X のウィンドウ ID に描きます (10進数、または 0x に続く16進数)\n"
    u8"  -display NAME, --display NAME\n"
    u8"                      DISPLAY の代わりに X ディスプレイ NAME に表示します\n"
    u8"  -visual V, -install, -mono, -window\n"
    u8"                      受け付けますが、ここでは何も変わりません\n"
    u8"  -h, --help          このヘルプを表示して終わります\n"
    u8"      --version       バージョンを表示して終わります\n\n"
    u8"SIGTERM、SIGINT、SIGHUP は、表示モードをキーと同じく、ダイアログをキャンセルと同じく\n"
    u8"終わらせ、そのあとプログラムはそのシグナルで終了します (xscreensaver は正常終了とみなします)。\n",
    u8"設定: %s の [ScreenSaver.",
    u8"] セクション\n",
    u8"xscreensaver で使うには: %s のフォルダーを PATH に入れ、~/.xscreensaver の programs: に\n"
    u8"次の行を加えて (先に xscreensaver-settings を閉じておきます)、xscreensaver-command -restart\n"
    u8"を実行します:\n",
    u8"スクリーンセーバー",
    u8"。黒い画面に表示します。\n"
    u8"Linux 向けにビルドした Windows のスクリーンセーバーです。最初の引数がモードで、\n"
    u8"設定は日本語の設定ダイアログのものです。\n"
    u8"表示モードは、キー、マウスボタン、または4ピクセル以上のマウスの移動で終わります。\n",
    u8".SH モード\n"
    u8".TP\n.BR /s \", \" \\-s \", \" s\n"
    u8"表示モード: 画面全体に、または xscreensaver の指定するウィンドウに表示します。\n"
    u8".TP\n.BR /c \", \" \\-c \", \" c\n"
    u8"設定ダイアログ。OK で設定をプロファイルに書き込みます。\n"
    u8".TP\nそのほか\n"
    u8"これも設定ダイアログです。引数なしや\n.B \"/p 1234\"\nなど。\n",
    u8".SH オプション\n"
    u8"ダイアログの各設定は表示モードのオプションになります。\n"
    u8"その実行に限り有効で、何も書き込みません。範囲外の値は範囲内に収め、数でない値は\n"
    u8"標準エラー出力に報告して、プロファイルの設定を使います。\n",
    u8".SH xscreensaver のスイッチ\n"
    u8"xscreensaver のハックが受け付けるスイッチです。\n"
    u8"単独で、または\n.B \\-s\nのあとで、表示モードになります。\n"
    u8".TP\n.BR \\-fps \", \" \\-\\-fps\n"
    u8"左下隅に、1秒ごとに測ったフレームレートを表示します。\n"
    u8".TP\n.BR \\-root \", \" \\-\\-root\n"
    u8"ルートウィンドウに描きます。\n"
    u8".TP\n.BI \\-window\\-id \" id\" \"\\fR, \\fP\" \\-\\-window\\-id \" id\"\n"
    u8"X のウィンドウ\n.I id\nに描きます。10進数、または 0x に続く16進数です。\n"
    u8".TP\n.BI \\-display \" name\" \"\\fR, \\fP\" \\-\\-display \" name\"\n"
    u8".B DISPLAY\nの代わりに X ディスプレイ\n.I name\nに表示します。\n"
    u8".TP\n.BI \\-visual \" visual\"\\fR,\\fP \\-install\\fR,\\fP \\-mono\\fR,\\fP \\-window\n"
    u8"受け付けますが、このプラットフォームでは何も変わりません。\n"
    u8".TP\n.BR \\-h \", \" \\-\\-help\n"
    u8"モード、オプション、設定の場所を表示して終わります。\n"
    u8".TP\n.B \\-\\-version\nバージョンを表示して終わります。\n",
    u8".SH ファイル\n"
    u8".TP\n.I $XDG_CONFIG_HOME/koparu/control.ini\n"
    u8"設定。セクション\n.B [ScreenSaver.%s]\nに、コードページ 932 のテキストで書きます。\n"
    u8".B XDG_CONFIG_HOME\nがなければ\n.I ~/.config/koparu/control.ini\nです。\n",
    u8".SH 環境変数\n"
    u8".TP\n.B XSCREENSAVER_WINDOW\n"
    u8"xscreensaver が表示モードに与える描画先のウィンドウ。その大きさが画面の大きさになります。\n"
    u8".TP\n.B XDG_CONFIG_HOME\n設定のフォルダーの場所。\n"
    u8".TP\n.B DISPLAY\nX ディスプレイ。\n"
    u8".TP\n.BR LC_ALL \", \" LC_MESSAGES \", \" LANG\n"
    u8"最初に設定されているものが\n.B \\-\\-help\nの言語を決めます。日本語のロケール\n"
    u8".RB ( ja_JP.UTF\\-8 )\nなら日本語、それ以外は英語です。\n",
    u8".SH 終了ステータス\n"
    u8"表示モード、\n.BR \\-\\-help 、\n.B \\-\\-version\nのあとは 0、"
    u8"設定ダイアログのあとは 1、知らないオプションには 2。\n"
    u8"SIGTERM、SIGINT、SIGHUP は表示モードをキーと同じく、ダイアログをキャンセルと同じく終わらせ、\n"
    u8"そのあとプログラムはそのシグナルで終了します。xscreensaver はこれを正常終了として記録します。\n",
    u8".SH xscreensaver\n"
    u8".B %s\nのフォルダーを\n.B PATH\nに入れ、\n.I ~/.xscreensaver\nの\n.B programs:\n"
    u8"に次の行を加えて、\n.B \"xscreensaver\\-command \\-restart\"\nを実行します:\n",
};

const Words& WordsOf(TextLanguage language) { return language == TextLanguage::Japanese ? kJapanese : kEnglish; }

// A text of the table with the program's name where it has %s.
std::string Named(const char8_t* text, const std::string& program) {
    // Plain replacement, not printf formatting: the first %s is filled in, any other percent sign
    // stays as it is, and a text without %s comes back unchanged.
    std::string out = Utf8(text);
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, program);
    return out;
}

// Ends without a full stop, since the callers go on from here in their own way: UsageText adds the
// stop of its language, and ManualPage the rest of the sentence from manDescription. The summaries
// in the saver's description should therefore have no stop of their own.
std::string Summary(const SaverDescription& saver, TextLanguage language) {
    if (language == TextLanguage::Japanese) return std::string(saver.program) + Utf8(u8" は、") + Utf8(saver.summaryJapanese);
    return std::string(saver.program) + " " + saver.summary;
}

// The character after "ja" must end the language part, so "ja", "ja_JP.UTF-8" and "ja@x" pass,
// while a longer code that merely starts with these letters does not. It is read only once both
// letters have matched, so a shorter value is not read past its end.
bool JapaneseLocale(const char* value) { return std::strncmp(value, "ja", 2) == 0 && (value[2] == 0 || value[2] == '_' || value[2] == '.' || value[2] == '@'); }

// xscreensaver-settings' widget for a number: a slider over a range that makes sense on a screen
// (the command line and the profile keep the whole range), with words at its ends.
struct NumberWidget {
    const char* option;
    int32_t low, high;
    const char* lowLabel;   // null: the number itself
    const char* highLabel;
    bool inverted;          // the slider's right end is the range's low end
};

// The speed is the time between frames: 0 (as fast as the timer goes) to half a second, fast on
// the right. Start positions span a 4K screen, where the figure can start anywhere; KOPARU3's
// start positions are in its field, whose first screen that covers as well. Velocities up to 80
// pixels a frame in either direction: beyond that the figure, 82 pixels wide, jumps more than its
// own width each frame and no longer moves but flickers.
const NumberWidget kNumberWidgets[] = {
    {"speed", 0, 500, "Slow", "Fast", true},
    {"start-x", 0, 3840, nullptr, nullptr, false},
    {"start-y", 0, 2160, nullptr, nullptr, false},
    {"velocity-x", -80, 80, nullptr, nullptr, false},
    {"velocity-y", -80, 80, nullptr, nullptr, false},
};

// The widget of a number field: from the table, within the field's range, or the whole range.
NumberWidget WidgetOf(const DialogField& field) {
    const FieldRange range = RangeOfField(field);
    // The fallback for an option that has no row in the table: the slider spans everything the
    // field accepts, and the null labels make its ends show the numbers.
    NumberWidget widget{field.option, range.low, range.high, nullptr, nullptr, false};
    for (const NumberWidget& known : kNumberWidgets) {
        if (std::strcmp(known.option, field.option) == 0) widget = known;
    }
    // A row of the table may be wider than what this saver's field accepts, and the slider must
    // not offer a value that would be changed on reading. With a field range of 0 to 1000, the
    // start-x row's 0 to 3840 becomes 0 to 1000; with 0 to 65535 it stays as it is.
    widget.low = std::clamp(widget.low, range.low, range.high);
    widget.high = std::clamp(widget.high, range.low, range.high);
    return widget;
}

}  // namespace

TextLanguage MessageLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        // The first variable with any text decides alone, whatever it says: LC_ALL set to "C"
        // gives English even when LANG is "ja_JP.UTF-8". An empty variable counts as unset, so the
        // search goes on to the next one.
        if (value && *value) return JapaneseLocale(value) ? TextLanguage::Japanese : TextLanguage::English;
    }
    return TextLanguage::English;
}

// The line as xscreensaver's programs list has it: the name to show in quotes, then the command.
// The end-of-line marks are left to the callers, because plain text and roff write the backslash
// differently.
std::string XScreenSaverProgramLine(const SaverDescription& saver) {
    // xscreensaver-settings reads every argument as a switch, which must begin with a hyphen: -s, not /s.
    return std::string("\"") + saver.program + "\"  " + saver.program + " -s";
}

std::string UsageText(const SaverDescription& saver, const std::string& profilePath, TextLanguage language) {
    const Words& words = WordsOf(language);
    const std::string program = saver.program;
    // The usage line and the summary form the head of the text; the Japanese summary closes with
    // its own full stop, which is why the ending depends on the language.
    std::string text = Named(words.usage, program) + Summary(saver, language) +
                       (language == TextLanguage::Japanese ? Utf8(u8"。\n\n") : ".\n\n");
    text += Utf8(words.modesHeading) + Utf8(words.modes) + "\n" + Utf8(words.optionsHeading);
    for (size_t i = 0; i < saver.fieldCount; ++i) {
        const DialogField& field = saver.fields[i];
        if (!Offered(field)) continue;
        std::string spelling = "  " + OptionSpelling(field);
        // Pads the option to a column of 22 characters, with at least one space after it. "
        // --speed N" has 11 characters and grows to 22; a check box's pair of spellings that takes
        // 30 becomes 31 and pushes its description to the right instead of running into it.
        spelling.resize(std::max<size_t>(spelling.size() + 1, 22), ' ');
        text += spelling + SettingName(field, language) + ": " + RangeText(field, language) + "\n";
    }
    text += "\n" + Utf8(words.switchesHeading) + Utf8(words.switches) + "\n";
    // The two word tables split this sentence at different places, so the path and the program's
    // name swap their roles between the branches.
    if (language == TextLanguage::Japanese) {
        text += Named(words.settings, profilePath) + program + Utf8(words.settingsEnd) + "\n";
    } else {
        text += Named(words.settings, program) + profilePath + Utf8(words.settingsEnd) + "\n";
    }
    text += Named(words.xscreensaver, program) + "    " + XScreenSaverProgramLine(saver) + "  \\n\\\n";
    return text;
}

std::string ManualPage(const SaverDescription& saver, const char* version, TextLanguage language) {
    const Words& words = WordsOf(language);
    const std::string program = saver.program;
    const bool japanese = language == TextLanguage::Japanese;
    // The arguments of .TH are the title, the section, the date, which is left empty, the source
    // with its version, and the name of the manual. Quotes keep an argument with spaces, or an
    // empty one, in its place.
    std::string page = ".TH " + program + " 6 \"\" \"koparu " + version + "\" \"" + Utf8(words.manTitle) + "\"\n";
    // Tools that index manual pages read the name and the summary from this one line, with \-
    // between them, so it has to stay a single line in this form.
    page += std::string(japanese ? Utf8(u8".SH 名前\n") : ".SH NAME\n") + program + " \\- " +
            Roff(japanese ? Utf8(saver.summaryJapanese) : saver.summary) + "\n";
    page += std::string(japanese ? Utf8(u8".SH 書式\n") : ".SH SYNOPSIS\n") + ".B " + program +
            "\n.RB [ /s | /c ]\n.RI [ option ...]\n";
    // Only the summary goes through Roff. The texts from the word table are markup already, and
    // escaping them would print their macros and font changes as plain characters.
    page += std::string(japanese ? Utf8(u8".SH 説明\n") : ".SH DESCRIPTION\n") + Roff(Summary(saver, language)) +
            Utf8(words.manDescription) + Utf8(words.manModes) + Utf8(words.manOptions);
    for (size_t i = 0; i < saver.fieldCount; ++i) {
        const DialogField& field = saver.fields[i];
        if (!Offered(field)) continue;
        page += ".TP\n";
        if (IsNumber(field)) {
            // .BI sets its arguments in bold and italic by turns and puts no space between them,
            // so the space belongs inside the quoted " n": the option "speed" is shown as --speed
            // n.
            page += ".BI \\-\\-" + Roff(field.option) + " \" n\"\n";
        } else {
            // .BR alternates bold and roman in the same way, so both spellings are bold and the
            // comma between them is roman.
            page += ".BR \\-\\-" + Roff(field.option) + " \", \" \\-\\-no\\-" + Roff(field.option) + "\n";
        }
        // This is the paragraph under the tag that .TP takes from the line above, so each option
        // must give exactly one tag line before it. Roff also covers the minus sign of a negative
        // range end.
        page += Roff(SettingName(field, language)) + ": " + Roff(RangeText(field, language)) + ".\n";
    }
    page += Utf8(words.manSwitches) + Named(words.manFiles, program) + Utf8(words.manEnvironment) +
            Utf8(words.manExitStatus);
    page += Named(words.manXScreenSaver, program) + ".PP\n.nf\n.RS\n" + Roff(XScreenSaverProgramLine(saver)) +
            "  \\en\\e\n.RE\n.fi\n";
    page += std::string(japanese ? Utf8(u8".SH 関連項目\n") : ".SH SEE ALSO\n") +
            ".BR xscreensaver (1),\n.BR xscreensaver\\-settings (1)\n";
    // The first newline ends the .TH line, so .ad l goes in right behind it and holds for the text
    // that follows. Joining has to come before the break marks, since it looks for a wide
    // character at the very end of each line.
    if (japanese) page = JoinedJapaneseLines(page.insert(page.find('\n') + 1, ".ad l\n"));
    // The English page needs this as well, since it carries the Japanese labels. It has to come
    // last: Roff would escape the backslash of each mark, and the page would print it.
    return BreakableAfterWideCharacters(page);
}

std::string XScreenSaverConfig(const SaverDescription& saver) {
    const std::string program = saver.program;
    std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n";
    file += "<screensaver name=\"" + program + "\" _label=\"" + program + "\">\n";
    // Goes into every command that the settings program builds, so that the saver starts in save
    // mode and not in its settings dialog.
    file += "  <command arg=\"-s\"/>\n\n";
    for (size_t i = 0; i < saver.fieldCount; ++i) {
        const DialogField& field = saver.fields[i];
        if (!Offered(field)) continue;
        const std::string id = field.option;
        // The label ends up inside a quoted attribute, so a quote, an ampersand or an angle
        // bracket in the table's text must be escaped here or the file would not parse.
        const std::string label = Xml(SettingName(field, TextLanguage::English));
        if (!IsNumber(field)) {
            // Checked by default: unchecking it asks for --no-name; otherwise checking asks for --name.
            file += "  <boolean id=\"" + id + "\" _label=\"" + label + "\" " +
                    (field.defaultValue ? "arg-unset=\"--no-" + id + "\"" : "arg-set=\"--" + id + "\"") + "/>\n";
            continue;
        }
        // The labels are chosen after WidgetOf has fitted the span to the field, so a slider
        // without words shows the ends it really has.
        const NumberWidget widget = WidgetOf(field);
        const std::string low = std::to_string(widget.low);
        const std::string high = std::to_string(widget.high);
        // The settings program puts the slider's value in place of the percent sign, so a speed of
        // 40 is passed as "--speed 40".
        file += "  <number id=\"" + id + "\" type=\"slider\" arg=\"--" + id + " %\"\n          _label=\"" + label +
                "\" _low-label=\"" + (widget.lowLabel ? widget.lowLabel : low) + "\" _high-label=\"" +
                (widget.highLabel ? widget.highLabel : high) + "\"";
        // The words belong to the slider's ends, not to the numbers: for the speed, "Slow" stands
        // on the left at 500 and "Fast" on the right at 0.
        if (widget.inverted) file += " convert=\"invert\"";
        // The profile's default may lie outside the narrower slider, and a default must be a value
        // that the slider can show: on the speed slider, 600 would be given as 500.
        file += "\n          low=\"" + low + "\" high=\"" + high + "\" default=\"" +
                std::to_string(std::clamp(field.defaultValue, widget.low, widget.high)) + "\"/>\n";
    }
    // Written for every saver without a row in its table: the frame rate is a switch of the
    // command line, not a setting kept in the profile.
    file += "\n  <boolean id=\"fps\" _label=\"Show frame rate\" arg-set=\"-fps\"/>\n";
    file += "\n  <_description>\n" + Xml(program + " " + saver.summary) +
            ", on a black screen.\n\n"
            "A Windows screen saver built for Linux. Its settings are those of its Japanese settings "
            "dialog (" + program + " /c), whose labels are given in brackets, kept in "
            "~/.config/koparu/control.ini; the values set here hold for xscreensaver's runs only.\n"
            "  </_description>\n";
    file += "</screensaver>\n";
    return file;
}
