// The texts made from a settings table: the language a locale asks for, each setting named in
// English beside its Japanese label, and xscreensaver-settings' widgets over their ranges. Built
// with command_options_test.cpp, which stands in for the saver the shell wants.
#include "savers/common/saver_description.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

// Nothing here assigns these, so they stay 0; the defaults expected in the texts, such as 10 and
// 50, come from the table's rows instead.
uint16_t speed;
uint16_t count;
int32_t startX;
int32_t velocityX;
int32_t shade;

// The count's range is written nowhere but in this function: 0 gives 1 and 65535 gives 200, the
// two ends the tests expect in the texts.
int32_t OneToTwoHundred(int32_t value) { return value < 1 ? 1 : value > 200 ? 200 : value; }

// Keep the defaults distinct: some slider fragments below carry no id, and only a default such as
// 12 or -3 ties them to their row. A null limiter leaves a field its type's whole range, so speed
// is expected as 0 to 65535.
const DialogField kFields[] = {
    {101, "speed", Unsigned16(&speed), nullptr, 10, "speed", u8"速度", "Speed"},
    {102, "count", Unsigned16(&count), OneToTwoHundred, 50, "count", u8"数", "Number"},
    {103, "x", Signed32(&startX), nullptr, 12, "start-x", u8"X位置", "Start X"},
    {104, "vx", Signed32(&velocityX), nullptr, -3, "velocity-x", u8"X速度", "Velocity X"},
    {105, "shade", Signed32(&shade), nullptr, 7, "shade", u8"色合い", "Shade"},
};
const SaverDescription kSaver = {"TESTSAVER", "tests things", u8"試します", kFields, std::size(kFields)};

// In C++20 a u8 literal is made of char8_t and cannot initialise a std::string; the cast keeps its
// bytes as they are. The text must end in a null.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(MessageLanguage, IsTheFirstLocaleSetAsTheCLibraryReadsThem) {
    using L = TextLanguage;
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        TextLanguage language;
    };
    // "jam" shows that the letters "ja" alone are not enough: the name must end there or go on
    // with "_" or ".". A "C" in LC_MESSAGES counts as set, so the Japanese LANG after it is not
    // consulted.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, L::English},
        {nullptr, nullptr, "ja_JP.UTF-8", L::Japanese},
        {nullptr, nullptr, "ja", L::Japanese},
        {nullptr, nullptr, "ja_JP.eucJP", L::Japanese},
        {nullptr, nullptr, "ja.UTF-8", L::Japanese},
        {nullptr, nullptr, "en_US.UTF-8", L::English},
        {nullptr, nullptr, "C.UTF-8", L::English},
        {nullptr, nullptr, "jam", L::English},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", L::Japanese},
        {nullptr, "C", "ja_JP.UTF-8", L::English},
        {"en_GB.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", L::English},
        {"ja_JP.UTF-8", "C", "C", L::Japanese},
        {"", "", "ja_JP.UTF-8", L::Japanese},  // empty is as unset
    };
    for (const Case& c : cases) {
        // A null would be undefined in std::string, so it prints as "-"; an empty value prints as
        // nothing, which keeps the two cases apart.
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        EXPECT_EQ(MessageLanguage(c.lcAll, c.lcMessages, c.lang), c.language);
    }
}

TEST(SaverTexts, NameEachSettingInEnglishBesideItsJapaneseLabel) {
    const std::string english = UsageText(kSaver, "/p/control.ini", TextLanguage::English);
    const std::string japanese = UsageText(kSaver, "/p/control.ini", TextLanguage::Japanese);
    EXPECT_NE(english.find("  --speed N           Speed [" + Utf8(u8"速度") + "]: 0 to 65535, default 10\n"),
              std::string::npos) << english;
    // The labels swap places: the Japanese one leads and the English one goes into the brackets.
    EXPECT_NE(japanese.find("  --speed N           " + Utf8(u8"速度") + " [Speed]: 0" + Utf8(u8"〜65535、既定値 10\n")),
              std::string::npos) << japanese;
    EXPECT_NE(japanese.find(Utf8(u8"使い方: TESTSAVER")), std::string::npos);
    // The closing 。 has to be added by UsageText, since summaryJapanese is given without it.
    EXPECT_NE(japanese.find(Utf8(u8"TESTSAVER は、試します。")), std::string::npos);
    // Switches are spelled alike in both languages, so one list serves both texts.
    for (const std::string& text : {english, japanese}) {
        for (const char* switches : {"-fps, --fps", "-display NAME, --display NAME", "-visual V, -install, -mono, -window",
                                     "-root, --root", "-window-id ID, --window-id ID"}) {
            EXPECT_NE(text.find(switches), std::string::npos) << switches;
        }
    }
    // The manual page too, where a line may break after each wide character.
    const std::string page = ManualPage(kSaver, "1.0", TextLanguage::English);
    // The page holds a backslash and a colon after 数, roff's mark for a place where a line may
    // break without a hyphen.
    EXPECT_NE(page.find("Number [" + Utf8(u8"数") + "\\:]: 1 to 200, default 50."), std::string::npos) << page;
}

TEST(SaverTexts, XScreenSaverWidgetsSlideOverRangesThatFitAScreen) {
    const std::string file = XScreenSaverConfig(kSaver);
    // Speed is a delay, so the inverted slider puts its low values at the fast end, and it stops
    // at 500 although the field takes 65535. The count keeps 1 to 200, as its limiter already
    // narrows it.
    const std::string cases[] = {
        // The speed, fast on the right; the count over its whole range.
        "<number id=\"speed\" type=\"slider\" arg=\"--speed %\"\n          _label=\"Speed [" + Utf8(u8"速度") +
            "]\" _low-label=\"Slow\" _high-label=\"Fast\" convert=\"invert\"\n          low=\"0\" high=\"500\" "
            "default=\"10\"/>",
        "_low-label=\"1\" _high-label=\"200\"\n          low=\"1\" high=\"200\" default=\"50\"/>",
        "low=\"0\" high=\"3840\" default=\"12\"/>",
        "low=\"-80\" high=\"80\" default=\"-3\"/>",
        // A number the table does not know slides over the field's whole range.
        "low=\"-2147483648\" high=\"2147483647\" default=\"7\"/>",
        "<boolean id=\"fps\" _label=\"Show frame rate\" arg-set=\"-fps\"/>",
    };
    for (const std::string& expected : cases) EXPECT_NE(file.find(expected), std::string::npos) << expected << "\n" << file;
    // The searches above would still pass if one more number came out as a spin button, so its
    // absence is checked separately.
    EXPECT_EQ(file.find("spinbutton"), std::string::npos);
}

}  // namespace
