// Dialog boxes made from a template: the controls, the item functions, keyboard navigation, the
// modal loop with its message filter, and the message box. A thread timer drives each running
// dialog one step per tick, so what a step posted has been handled when the next one runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace {

// The template that Run opens. The tests count on its edits 101 and 102, its buttons 1 (OK) and 2
// (Cancel) and its statics 10, 11, 20 and 0xFFFF.
constexpr int kTestDialog = 100;
constexpr INT_PTR kScriptEnded = 77;  // the script ran out of steps before the dialog ended

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// Reads at most 255 characters. A failed call gives an empty string, the same as a window without
// text.
std::u16string TextOf(HWND window) {
    WCHAR buffer[256] = {};
    int length = GetWindowTextW(window, buffer, 256);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), length > 0 ? static_cast<size_t>(length) : 0);
}

std::u16string ItemText(HWND dialog, int id) {
    WCHAR buffer[256] = {};
    UINT length = GetDlgItemTextW(dialog, id, buffer, 256);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), length);
}

// Folds a to z to upper case, because class names compare without regard to case and the reported
// spelling may differ. Expected names must therefore be written in upper case.
std::u16string ClassOf(HWND window) {
    WCHAR buffer[64] = {};
    int length = GetClassNameW(window, buffer, 64);
    std::u16string name(reinterpret_cast<const char16_t*>(buffer), length > 0 ? static_cast<size_t>(length) : 0);
    for (char16_t& c : name) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return name;
}

// Both types are 16-bit units; the cast lets the tables use u"" literals, which can be compared
// and printed as std::u16string.
const WCHAR* Wide(const char16_t* text) { return reinterpret_cast<const WCHAR*>(text); }

// Wine's ntdll exports wine_get_version and the one in Windows does not. Builds for other
// platforms answer false and so are held to the documented results.
bool RunningUnderWine() {
#ifdef _WIN32
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// What the dialog procedure and the message filter saw.
struct Record {
    // Null until WM_INITDIALOG, which keeps RunStep idle. It is not cleared when the dialog
    // closes, so tests can use it afterwards as a stale handle.
    HWND dialog = nullptr;
    int initFocusId = 0;  // the control that WM_INITDIALOG's wParam names
    LPARAM initLParam = 0;
    std::vector<WPARAM> commands;
    // Zero stands for none yet, which works because IDOK and IDCANCEL are both nonzero.
    WPARAM endCommand = 0;  // the command that ended the dialog
    std::set<int> filterCodes;
    // Zero turns the dropping off.
    WPARAM swallowChar = 0;          // the filter drops WM_CHAR of this character
    std::u16string initEditText;     // put into edit 101 by WM_INITDIALOG
    // Makes WM_INITDIALOG call EndDialog with 42.
    bool endInInit = false;
    // What WM_INITDIALOG returns; TRUE asks the dialog manager to set the default focus.
    BOOL initResult = TRUE;
};
// Global because the timer, hook and dialog callbacks are plain functions with no pointer to the
// running test.
Record record;

using Step = std::function<void(HWND dialog)>;
// Must not be resized while a dialog runs: RunStep holds a reference to the step it is calling,
// possibly across a nested message loop.
std::vector<Step> steps;
size_t nextStep = 0;

// Called through DispatchMessageW by whichever modal loop is running, so the steps go on while a
// message box is open over the dialog. WM_TIMER is delivered after posted messages, which is why
// input posted by one step is handled before the next.
void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD) {
    if (record.dialog == nullptr) return;
    // Ends a dialog that nothing else has closed, so a script without a closing step returns
    // kScriptEnded instead of hanging.
    if (nextStep >= steps.size()) {
        EndDialog(record.dialog, kScriptEnded);
        return;
    }
    // The index moves on before the call. A step that opens a message box does not return until
    // the box closes, and the ticks inside the box must find the next step, not this one again.
    Step& step = steps[nextStep++];
    step(record.dialog);
}

// Records what arrives and closes the dialog on OK or Cancel. Other commands, such as the edits'
// EN_CHANGE, are recorded and reported as not handled.
INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        record.dialog = dialog;
        record.initFocusId = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
        record.initLParam = lParam;
        // Set before the dialog manager gives the default focus, so that focus selects this text.
        // The change may also be recorded as a command, which is why some tests clear the list
        // first.
        if (!record.initEditText.empty()) SetDlgItemTextW(dialog, 101, Wide(record.initEditText.c_str()));
        if (record.endInInit) EndDialog(dialog, 42);
        return record.initResult;
    case WM_COMMAND:
        record.commands.push_back(wParam);
        // The low word of wParam is the control id, the high word the notification code.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            if (record.endCommand == 0) record.endCommand = wParam;
            // The result carries the whole command: Cancel with BN_CLICKED, which is 0, gives 1000
            // + 2 = 1002. That keeps it apart from kScriptEnded and from the 42 of endInInit.
            EndDialog(dialog, static_cast<INT_PTR>(1000 + wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// A nonzero return makes CallMsgFilterW report the message as handled, and the modal loop then
// skips it.
LRESULT CALLBACK RecordingFilter(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    record.filterCodes.insert(code);
    // A hook must pass on negative codes without acting on them.
    if (code >= 0 && msg != nullptr && msg->message == WM_CHAR && record.swallowChar != 0 &&
        msg->wParam == record.swallowChar) {
        return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Base of the tests: resets the shared globals around each one, and Run opens the test dialog with
// a script of steps.
class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        record = Record{};
        steps.clear();
        nextStep = 0;
    }
    void TearDown() override { steps.clear(); }

    // Blocks until the dialog has closed and returns DialogBoxParamW's result. Lambdas in the
    // script may capture the test's locals by reference, since they run before this returns. The
    // default param is a recognisable value for checking WM_INITDIALOG's lParam.
    INT_PTR Run(std::vector<Step> script, HWND owner = nullptr, LPARAM param = 0x1234) {
        steps = std::move(script);
        nextStep = 0;
        // A timer without a window belongs to the thread, and the system picks its id, so the
        // returned id is the one to kill. It starts before the dialog exists; ticks that come too
        // early find record.dialog null.
        UINT_PTR timer = SetTimer(nullptr, 0, 10, RunStep);
        INT_PTR result = DialogBoxParamW(Instance(), MAKEINTRESOURCEW(kTestDialog), owner, TestDialogProc, param);
        // Without this, ticks would go on into later message loops and call EndDialog on a dead
        // handle.
        KillTimer(nullptr, timer);
        return result;
    }
};

// Posted rather than sent, so that the keys pass through the modal loop, with its filter,
// IsDialogMessageW and TranslateMessage. In lParam, 1 is the repeat count; the release also sets
// bits 30 and 31, for a key that was down and is now going up.
void PostKey(HWND target, UINT virtualKey) {
    PostMessageW(target, WM_KEYDOWN, virtualKey, 1);
    PostMessageW(target, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
}

// Posts the characters directly, so the result does not depend on a keyboard layout.
void PostChars(HWND target, std::u16string_view text) {
    for (char16_t c : text) PostMessageW(target, WM_CHAR, c, 1);
}

// A control's rectangle in its dialog's client coordinates.
RECT RectInDialog(HWND dialog, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
    ScreenToClient(dialog, &topLeft);
    ScreenToClient(dialog, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// Converts dialog units with the platform's own MapDialogRect, so the expectations hold for
// whatever dialog font is in use. With cx and cy zero, left and top serve as a converted offset.
RECT Mapped(HWND dialog, int x, int y, int cx, int cy) {
    RECT r{x, y, x + cx, y + cy};
    MapDialogRect(dialog, &r);
    return r;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(DialogTest, CreatesTheTemplateControlsWithTheirIdsStylesPlacesAndTexts) {
    // Positions and sizes are in dialog units. A null text marks the icon static, for which size
    // and text are not compared.
    struct Expected {
        int id;
        const char16_t* className;
        const char16_t* text;
        DWORD style;
        int x, y, cx, cy;
    };
    // The literals with marks are split because a hex escape takes every hex digit that follows:
    // in "\x1eC" the C would become part of the number.
    const Expected controls[] = {
        {10, u"STATIC", u"Label", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 8, 8, 48, 8},
        {101, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 60, 8, 60, 12},
        {102, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 60, 24, 20, 12},
        {11, u"STATIC", u"AB\x1e" u"C\x1f" u"D", WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 40, 48, 10},
        {1, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 40, 50, 14},
        {2, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 100, 58, 50, 14},
        {20, u"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, 8, 64, 0, 0},
        {0xFFFF, u"STATIC", u"Last", WS_CHILD | WS_VISIBLE | SS_LEFT, 60, 76, 30, 8},
    };
    int focusAfterInit = 0;
    INT_PTR result = Run({[&](HWND dialog) {
        // Read in a step, not in WM_INITDIALOG, because RunModal places the default focus after
        // that message has returned.
        focusAfterInit = GetDlgCtrlID(GetFocus());
        EXPECT_EQ(ClassOf(dialog), u"#32770");
        EXPECT_EQ(TextOf(dialog), u"Dialog test");
        RECT client{};
        GetClientRect(dialog, &client);
        EXPECT_TRUE(SameRect(client, Mapped(dialog, 0, 0, 160, 90)));
        // Without an owner the template places the client area on the screen.
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        // The template puts the dialog at (10, 20) in dialog units.
        const RECT offset = Mapped(dialog, 10, 20, 0, 0);
        EXPECT_EQ(origin.x, offset.left);
        EXPECT_EQ(origin.y, offset.top);
        for (const Expected& e : controls) {
            SCOPED_TRACE(e.id);
            HWND control = GetDlgItem(dialog, e.id);
            // Inside a lambda a failed ASSERT leaves this step only; the dialog runs on and closes
            // when the script is used up.
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(GetDlgCtrlID(control), e.id);
            EXPECT_EQ(ClassOf(control), e.className);
            // The mask leaves out bits 8 to 15. The window styles lie in the high word and the
            // control bits in the table in the low byte, so both are still compared.
            EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & 0xFFFF00FFu, e.style);
            RECT place = RectInDialog(dialog, control);
            RECT expected = Mapped(dialog, e.x, e.y, e.cx, e.cy);
            EXPECT_EQ(place.left, expected.left);
            EXPECT_EQ(place.top, expected.top);
            if (e.text == nullptr) continue;  // an icon static takes the icon's size
            EXPECT_EQ(place.right, expected.right);
            EXPECT_EQ(place.bottom, expected.bottom);
            EXPECT_EQ(TextOf(control), e.text);
        }
        EXPECT_NE(SendDlgItemMessageW(dialog, 20, STM_GETICON, 0, 0), 0);
    }});
    // No step presses a button, so the dialog closes because the steps ran out.
    EXPECT_EQ(result, kScriptEnded);
    EXPECT_EQ(record.initLParam, 0x1234);
    ASSERT_NE(record.dialog, nullptr);
    EXPECT_FALSE(IsWindow(record.dialog));
    // WM_INITDIALOG names the first tab stop, and returning TRUE gives it the focus.
    EXPECT_EQ(record.initFocusId, 101);
    EXPECT_EQ(focusAfterInit, 101);
}

TEST_F(DialogTest, ItemIdsCompareWhole32BitValuesAndMissingItemsReadAsUnchecked) {
    Run({[&](HWND dialog) {
        // The template's id -1 is the 16-bit 0xFFFF; -1 and 0x1FFFF do not find it.
        HWND last = GetDlgItem(dialog, 0xFFFF);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(GetDlgCtrlID(last), 0xFFFF);
        EXPECT_EQ(GetDlgItem(dialog, -1), nullptr);
        EXPECT_EQ(GetDlgItem(dialog, 0x1FFFF), nullptr);
        EXPECT_EQ(GetDlgItem(dialog, 55), nullptr);
        // A missing item reads as unchecked, the same answer that an existing push button gives
        // below.
        EXPECT_EQ(IsDlgButtonChecked(dialog, 55), 0u);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDOK), 0u);
        EXPECT_EQ(SendDlgItemMessageW(dialog, IDOK, BM_GETCHECK, 0, 0), 0);
    }});
}

// An unsigned reading of a minus sign: the documentation has the minus checked for only in a
// signed reading, so the text holds no number (0, not translated), and the settings dialogs rely
// on that. Wine negates the number instead, as strtoul does; these rows expect Wine's value there.
#ifdef _WIN32
#define UNSIGNED_MINUS(wineValue) wineValue, TRUE
#else
// Expands to two initialisers, so one use fills both the unsigned value and its translated flag in
// a row.
#define UNSIGNED_MINUS(wineValue) 0, FALSE
#endif

// Wine reads a number at an end of its range (INT_MIN, UINT_MAX) as an overflow when its C
// runtime's errno still holds the ERANGE of an earlier reading in the thread, since it does not
// clear it first. Each reading here starts with it cleared, so a row shows its own text's reading.
void ClearWineErrno() {
#ifdef _WIN32
    // errno belongs to a C runtime, and the one to clear is ucrtbase's, which need not be the one
    // this program links. Its address therefore comes from that module's _errno; when the module
    // or the export is absent, nothing is cleared.
    HMODULE ucrt = GetModuleHandleW(L"ucrtbase.dll");
    if (!ucrt) return;
    auto errnoOf = reinterpret_cast<int* (*)()>(reinterpret_cast<void*>(GetProcAddress(ucrt, "_errno")));
    if (errnoOf) *errnoOf() = 0;
#endif
}

TEST_F(DialogTest, GetDlgItemIntReadsAsThePlatformDoes) {
    // Signed results are kept as UINT because GetDlgItemInt returns one: -45 is stored as
    // 4294967251.
    struct Case {
        const char16_t* text;
        UINT signedValue;
        BOOL signedTranslated;
        UINT unsignedValue;
        BOOL unsignedTranslated;
    };
    // The rows for Wine follow from negation modulo 2^32: -2147483649 gives 4294967296 -
    // 2147483649 = 2147483647, and the rows with 1 hold the negative of 4294967295. The last rows
    // pin the 29-character limit: a digit in place 29 is read, in place 30 it is not, and a long
    // run of zeros reads as a valid 0 because the final 1 is cut off.
    const Case cases[] = {
        {u"123", 123, TRUE, 123, TRUE},
        {u"0", 0, TRUE, 0, TRUE},
        {u"", 0, FALSE, 0, FALSE},
        {u"-45", static_cast<UINT>(-45), TRUE, UNSIGNED_MINUS(static_cast<UINT>(-45))},
        {u"+45", 45, TRUE, 45, TRUE},
        {u"  17", 17, TRUE, 17, TRUE},
        {u"17  ", 17, TRUE, 17, TRUE},
        {u"12abc", 12, TRUE, 12, TRUE},
        {u"abc", 0, FALSE, 0, FALSE},
        {u"-", 0, FALSE, 0, FALSE},
        {u"- 5", 0, FALSE, 0, FALSE},
        {u"2147483647", 2147483647u, TRUE, 2147483647u, TRUE},
        {u"2147483648", 0, FALSE, 2147483648u, TRUE},
        // The ends of the ranges, INT_MIN and UINT_MAX, one past each, and texts around them.
        {u"-2147483648", 2147483648u, TRUE, UNSIGNED_MINUS(2147483648u)},
        {u" -002147483648 and more", 2147483648u, TRUE, UNSIGNED_MINUS(2147483648u)},
        {u"-2147483647", static_cast<UINT>(-2147483647), TRUE, UNSIGNED_MINUS(2147483649u)},
        {u"-2147483649", 0, FALSE, UNSIGNED_MINUS(2147483647u)},
        {u"-21474836480", 0, FALSE, UNSIGNED_MINUS(1u)},
        {u"4294967295", 0, FALSE, 4294967295u, TRUE},
        {u" +04294967295 and more", 0, FALSE, 4294967295u, TRUE},
        {u"4294967294", 0, FALSE, 4294967294u, TRUE},
        {u"4294967296", 0, FALSE, 0, FALSE},
        {u"42949672950", 0, FALSE, 0, FALSE},
        {u"-4294967295", 0, FALSE, UNSIGNED_MINUS(1u)},
        {u"-4294967296", 0, FALSE, UNSIGNED_MINUS(1u)},
        {u"99999999999", 0, FALSE, 0, FALSE},
        {u"65536", 65536, TRUE, 65536, TRUE},
        {u"\t5", 5, TRUE, 5, TRUE},
        // Only the first 29 characters are read.
        {u"                            5", 5, TRUE, 5, TRUE},
        {u"                             5", 0, FALSE, 0, FALSE},
        {u"000000000000000000000000000000000000001", 0, TRUE, 0, TRUE},
    };
    Run({[&](HWND dialog) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
            ASSERT_TRUE(SetDlgItemTextW(dialog, 101, Wide(c.text)));
            // Neither TRUE nor FALSE, so a call that fails to write the flag is noticed.
            BOOL translated = 2;
            ClearWineErrno();
            EXPECT_EQ(GetDlgItemInt(dialog, 101, &translated, TRUE), c.signedValue);
            EXPECT_EQ(translated, c.signedTranslated);
            translated = 2;
            ClearWineErrno();
            EXPECT_EQ(GetDlgItemInt(dialog, 101, &translated, FALSE), c.unsignedValue);
            EXPECT_EQ(translated, c.unsignedTranslated);
            ClearWineErrno();
            // The flag pointer is optional, and leaving it out must not change the value.
            EXPECT_EQ(GetDlgItemInt(dialog, 101, nullptr, TRUE), c.signedValue);
        }
        BOOL translated = 2;
        // A missing item gives 0 and also writes FALSE to the flag.
        EXPECT_EQ(GetDlgItemInt(dialog, 55, &translated, TRUE), 0u);
        EXPECT_EQ(translated, FALSE);
    }});
}

TEST_F(DialogTest, SetDlgItemIntWritesSignedOrUnsignedDecimal) {
    struct Case {
        UINT value;
        BOOL isSigned;
        const char16_t* text;
    };
    // The same 32 bits appear under both readings: 4294967291 is written as -5 when signed and in
    // full when unsigned. 2147483648 is the smallest int when signed.
    const Case cases[] = {
        {0, TRUE, u"0"},
        {123, FALSE, u"123"},
        {static_cast<UINT>(-5), TRUE, u"-5"},
        {static_cast<UINT>(-5), FALSE, u"4294967291"},
        {2147483648u, TRUE, u"-2147483648"},
        {4294967295u, FALSE, u"4294967295"},
    };
    Run({[&](HWND dialog) {
        for (const Case& c : cases) {
            EXPECT_TRUE(SetDlgItemInt(dialog, 101, c.value, c.isSigned));
            EXPECT_EQ(ItemText(dialog, 101), c.text) << c.value;
        }
        // Setting a missing item still reports success.
        EXPECT_TRUE(SetDlgItemInt(dialog, 55, 1, TRUE));
    }});
}

TEST_F(DialogTest, TabWalksTheTabStopsInTemplateOrderAndWraps) {
    // Starts at the control that has the default focus and ends there again, so four Tabs cover
    // each stop and the wrap.
    const int order[] = {101, 102, 1, 2, 101};
    std::vector<int> seen;
    std::vector<Step> script;
    for (size_t i = 0; i < std::size(order); ++i) {
        // Notes the focus first and then posts Tab, whose effect the next step sees.
        script.push_back([&](HWND) {
            seen.push_back(GetDlgCtrlID(GetFocus()));
            PostKey(GetFocus(), VK_TAB);
        });
    }
    script.push_back([&](HWND dialog) {
        // Checks each neighbouring pair in both directions, including the wrap from Cancel to 101.
        // It names its starting controls, so the fifth Tab posted above does not matter.
        for (size_t i = 0; i + 1 < std::size(order); ++i) {
            HWND from = GetDlgItem(dialog, order[i]);
            EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(dialog, from, FALSE)), order[i + 1]);
            EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(dialog, GetDlgItem(dialog, order[i + 1]), TRUE)), order[i]);
        }
        // Disabled and hidden controls are passed over.
        EnableWindow(GetDlgItem(dialog, 102), FALSE);
        ShowWindow(GetDlgItem(dialog, IDOK), SW_HIDE);
        // With 102 disabled and OK hidden, Cancel is the next stop after 101, and 101 the one
        // before Cancel.
        EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 101), FALSE)), IDCANCEL);
        EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(dialog, GetDlgItem(dialog, IDCANCEL), TRUE)), 101);
    });
    Run(script);
    EXPECT_EQ(seen, std::vector<int>(std::begin(order), std::end(order)));
}

TEST_F(DialogTest, EnterEscapeSpaceAndTheCloseBoxSendTheirCommands) {
    const auto enter = [](HWND) { PostKey(GetFocus(), VK_RETURN); };
    // All the Tabs of a step are addressed to the control that has the focus when it runs. That is
    // enough, because IsDialogMessageW moves the focus from wherever it is by then. From 101,
    // three Tabs reach 102, OK and Cancel, and a fourth wraps to 101; tabs(0) does nothing.
    const auto tabs = [](int count) {
        return [count](HWND) {
            for (int i = 0; i < count; ++i) PostKey(GetFocus(), VK_TAB);
        };
    };
    // prepare and act are separate steps, so what prepare posted has taken effect before act looks
    // for the focus.
    struct Case {
        const char* what;
        std::function<void(HWND dialog)> prepare;  // runs a step before the action
        std::function<void(HWND dialog)> act;
        WPARAM command;
    };
    const Case cases[] = {
        {"Enter in an edit: the default button", tabs(0), enter, MAKEWPARAM(IDOK, BN_CLICKED)},
        {"Enter on a push button tabbed to: that button", tabs(3), enter, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
        {"Enter after tabbing past the buttons: the default again", tabs(4), enter, MAKEWPARAM(IDOK, BN_CLICKED)},
        // Focus set directly does not make a button the default.
        {"Enter on a push button given focus by SetFocus", [](HWND d) { SetFocus(GetDlgItem(d, IDCANCEL)); }, enter,
         MAKEWPARAM(IDOK, BN_CLICKED)},
        {"Escape", tabs(0), [](HWND) { PostKey(GetFocus(), VK_ESCAPE); }, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
        {"Space on a push button", [](HWND d) { SetFocus(GetDlgItem(d, IDCANCEL)); },
         [](HWND) { PostKey(GetFocus(), VK_SPACE); }, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
        {"the close box", tabs(0), [](HWND d) { PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); },
         MAKEWPARAM(IDCANCEL, BN_CLICKED)},
        {"BM_CLICK", tabs(0), [](HWND d) { SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0); }, MAKEWPARAM(IDOK, BN_CLICKED)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several dialogs run in this one test, and endCommand keeps the first command it gets, so
        // the record starts afresh for each.
        record = Record{};
        INT_PTR result = Run({c.prepare, c.act});
        EXPECT_EQ(result, static_cast<INT_PTR>(1000 + c.command));
        EXPECT_EQ(record.endCommand, c.command);
    }
}

TEST_F(DialogTest, DefaultIdIsTheDefaultPushButtonUntilChanged) {
    Run({[](HWND dialog) {
        // The low word of the answer is the default id, and DC_HASDEFID in the high word says that
        // there is one.
        EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
        SendMessageW(dialog, DM_SETDEFID, IDCANCEL, 0);
        EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDCANCEL, DC_HASDEFID));
        // The focus is in an edit, so Enter goes to the default id, which is now Cancel.
        PostKey(GetFocus(), VK_RETURN);
    }});
    EXPECT_EQ(record.endCommand, MAKEWPARAM(IDCANCEL, BN_CLICKED));
}

// A push button that the dialog manager gives the focus shows as the default; the default id
// stays, and the look goes back when the focus moves on to something else.
TEST_F(DialogTest, TheDefaultLookFollowsTheFocusedPushButton) {
    // The type is a value under BS_TYPEMASK, so it is masked out and compared whole.
    const auto typeOf = [](HWND dialog, int id) { return GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & BS_TYPEMASK; };
    const auto codeOf = [](HWND dialog, int id) { return SendDlgItemMessageW(dialog, id, WM_GETDLGCODE, 0, 0); };
    Run({
        [&](HWND dialog) {
            EXPECT_EQ(typeOf(dialog, IDOK), BS_DEFPUSHBUTTON);
            EXPECT_EQ(typeOf(dialog, IDCANCEL), BS_PUSHBUTTON);
            EXPECT_EQ(codeOf(dialog, IDOK) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON),
                      DLGC_DEFPUSHBUTTON | DLGC_BUTTON);
            EXPECT_EQ(codeOf(dialog, IDCANCEL) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON),
                      DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON);
            // With lParam TRUE, wParam is the handle of the control to focus. This goes through
            // the dialog manager; a plain SetFocus would leave the default look where it was.
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDCANCEL)), TRUE);
        },
        [&](HWND dialog) {
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
            EXPECT_EQ(typeOf(dialog, IDOK), BS_PUSHBUTTON);
            EXPECT_EQ(typeOf(dialog, IDCANCEL), BS_DEFPUSHBUTTON);
            // Cancel looks like the default now, but the id that Enter uses elsewhere in the
            // dialog is still OK.
            EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
            SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE);  // on to the next tab stop: the first edit
        },
        [&](HWND dialog) {
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), 101);
            EXPECT_EQ(typeOf(dialog, IDOK), BS_DEFPUSHBUTTON);
            EXPECT_EQ(typeOf(dialog, IDCANCEL), BS_PUSHBUTTON);
        },
    });
}

TEST_F(DialogTest, SettingAnEditsTextPutsTheCaretAtTheStartAndNotifies) {
    LRESULT selection = -1;
    Run({[&](HWND dialog) {
        SendDlgItemMessageW(dialog, 101, EM_SETSEL, 1, 1);
        // Drops the notifications that came before, so that the count below covers this one
        // SetDlgItemTextW.
        record.commands.clear();
        SetDlgItemTextW(dialog, 101, L"abcdef");
        // Without pointers, EM_GETSEL returns the start in the low word and the end in the high
        // word.
        selection = SendDlgItemMessageW(dialog, 101, EM_GETSEL, 0, 0);
    }});
    EXPECT_EQ(selection, MAKELRESULT(0, 0));
    int changes = 0;
    for (WPARAM command : record.commands) changes += command == MAKEWPARAM(101, EN_CHANGE) ? 1 : 0;
    EXPECT_EQ(changes, 1);
}

TEST_F(DialogTest, EditTypingAndEditingKeys) {
    // Five characters, so a full selection reads as 0 to 5 in the first step.
    record.initEditText = u"hello";
    std::vector<WPARAM> changes;
    Run({
        [](HWND dialog) {
            // The default focus selected the whole text; typing replaces it.
            DWORD start = 9, end = 9;
            SendDlgItemMessageW(dialog, 101, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, 5u);
            record.commands.clear();
            PostChars(GetFocus(), u"12x34");
        },
        [](HWND dialog) {
            EXPECT_EQ(ItemText(dialog, 101), u"12x34");
            // From "12x34": Home and "-" give "-12x34", and Delete takes the 1, leaving "-2x34".
            // End and Left put the caret before the 4, and Backspace takes the 3, leaving "-2x4"
            // with the caret at 3.
            PostKey(GetFocus(), VK_HOME);
            PostChars(GetFocus(), u"-");
            PostKey(GetFocus(), VK_DELETE);
            PostKey(GetFocus(), VK_END);
            PostKey(GetFocus(), VK_LEFT);
            PostKey(GetFocus(), VK_BACK);
        },
        [](HWND dialog) {
            EXPECT_EQ(ItemText(dialog, 101), u"-2x4");
            LRESULT sel = SendDlgItemMessageW(dialog, 101, EM_GETSEL, 0, 0);
            EXPECT_EQ(LOWORD(sel), 3);
            EXPECT_EQ(HIWORD(sel), 3);
            PostKey(GetFocus(), VK_RIGHT);
            PostChars(GetFocus(), u"5");
        },
        [](HWND dialog) {
            EXPECT_EQ(ItemText(dialog, 101), u"-2x45");
            // Selects "2x" in "-2x45"; the typed Z replaces it and gives "-Z45".
            SendDlgItemMessageW(dialog, 101, EM_SETSEL, 1, 3);
            PostChars(GetFocus(), u"Z");
        },
        [](HWND dialog) {
            EXPECT_EQ(ItemText(dialog, 101), u"-Z45");
            // The text has four characters and the limit is five, so the 6 is taken and the 7 and
            // 8 are refused.
            SendDlgItemMessageW(dialog, 101, EM_LIMITTEXT, 5, 0);
            SendDlgItemMessageW(dialog, 101, EM_SETSEL, 4, 4);
            PostChars(GetFocus(), u"678");
        },
        [](HWND dialog) {
            EXPECT_EQ(ItemText(dialog, 101), u"-Z456");
            // The edit tells the dialog manager that it wants characters and arrow keys and that
            // it understands EM_SETSEL; other bits are ignored.
            EXPECT_EQ(SendDlgItemMessageW(dialog, 101, WM_GETDLGCODE, 0, 0) & (DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS),
                      DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
        },
    });
    int edits = 0;
    for (WPARAM command : record.commands) {
        if (command == MAKEWPARAM(101, EN_CHANGE)) ++edits;
    }
    EXPECT_GE(edits, 9);  // one for every change typed above
}

TEST_F(DialogTest, AnEditWithoutAutoScrollTakesOnlyWhatFitsItsWidth) {
    std::u16string narrow, wide;
    Run({
        [](HWND dialog) {
            // Edit 102 has no ES_AUTOHSCROLL and 101 has it. PostChars fixes the target window
            // when it is called, so the characters for 102 still reach it after the focus has
            // moved to 101.
            SetFocus(GetDlgItem(dialog, 102));
            PostChars(GetFocus(), u"123456789012345");
            SetFocus(GetDlgItem(dialog, 101));
            PostChars(GetFocus(), u"123456789012345");
        },
        [&](HWND dialog) {
            narrow = ItemText(dialog, 102);
            wide = ItemText(dialog, 101);
            // The width limits typing only: set text is kept whole.
            SetDlgItemTextW(dialog, 102, L"123456789");
            EXPECT_EQ(ItemText(dialog, 102), u"123456789");
        },
    });
    EXPECT_EQ(wide, u"123456789012345");
    EXPECT_GT(narrow.size(), 0u);
    EXPECT_LT(narrow.size(), 15u);
    // What was kept must be the beginning of the typed text: characters that do not fit are
    // refused, and earlier ones are not pushed out.
    EXPECT_EQ(narrow, std::u16string(u"123456789012345").substr(0, narrow.size()));
    // 20 dialog units hold three digits of the dialog font.
    EXPECT_EQ(narrow.size(), 3u);
}

TEST_F(DialogTest, TheMessageFilterSeesTheDialogLoopAndCanDropMessages) {
    // The older hook call installs for the calling thread, the one that runs the dialog, and is
    // undone by naming the same type and procedure.
    HHOOK hook = SetWindowsHookW(WH_MSGFILTER, RecordingFilter);
    // The text typed below is "axb"; the edit must end up with "ab".
    record.swallowChar = 'x';
    Run({
        [](HWND) { PostChars(GetFocus(), u"axb"); },
        [](HWND dialog) { EXPECT_EQ(ItemText(dialog, 101), u"ab"); },
    });
    UnhookWindowsHook(WH_MSGFILTER, RecordingFilter);
    EXPECT_NE(hook, nullptr);
    EXPECT_EQ(record.filterCodes.count(MSGF_DIALOGBOX), 1u);
    EXPECT_EQ(record.filterCodes.count(MSGF_MESSAGEBOX), 0u);
}

TEST_F(DialogTest, AMessageBoxFromTheDialogRunsItsOwnLoopAndDisablesTheDialog) {
    SetWindowsHookW(WH_MSGFILTER, RecordingFilter);
    int boxResult = 0;
    std::set<int> codesInBox;
    HWND box = nullptr;
    Run({
        [&](HWND dialog) {
            // Drops the codes that the dialog's own loop has recorded so far, so that the set
            // describes the message box's loop.
            record.filterCodes.clear();
            // Does not return until the box is closed. The next step runs inside the box's loop,
            // and boxResult is set before the step after that.
            boxResult = MessageBoxW(dialog, L"First line\nThe second, longer line", L"Box caption", MB_OK);
        },
        [&](HWND dialog) {
            box = GetActiveWindow();
            EXPECT_NE(box, dialog);
            EXPECT_EQ(ClassOf(box), u"#32770");
            EXPECT_EQ(TextOf(box), u"Box caption");
            EXPECT_EQ(GetWindow(box, GW_OWNER), dialog);
            EXPECT_FALSE(IsWindowEnabled(dialog));
            // Copied while the box is still open, because the dialog's loop adds its own code
            // again once it resumes.
            codesInBox = record.filterCodes;
            // The focus is in the box, so Enter closes the box and not the dialog beneath it.
            PostKey(GetFocus(), VK_RETURN);
        },
        [&](HWND dialog) {
            EXPECT_EQ(boxResult, IDOK);
            EXPECT_FALSE(IsWindow(box));
            EXPECT_TRUE(IsWindowEnabled(dialog));
        },
    });
    UnhookWindowsHook(WH_MSGFILTER, RecordingFilter);
    // The message box's own code, as documented; Wine's message box is a plain dialog box and
    // passes the dialog code.
    const int expected = RunningUnderWine() ? MSGF_DIALOGBOX : MSGF_MESSAGEBOX;
    // Compares the whole set, so a second code recorded while the box was open would fail as well.
    EXPECT_EQ(codesInBox, std::set<int>{expected});
}

TEST_F(DialogTest, TheOwnerIsDisabledWhileTheDialogRunsAndActiveAfter) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = Instance();
    wc.lpszClassName = L"DialogTestOwner";
    RegisterClassW(&wc);
    // A popup without border or caption, so its client area begins at the window's own corner,
    // (50, 40).
    HWND owner = CreateWindowExW(0, L"DialogTestOwner", L"Owner", WS_POPUP | WS_VISIBLE, 50, 40, 300, 200, nullptr,
                                 nullptr, Instance(), nullptr);
    ASSERT_NE(owner, nullptr);
    // Active beforehand, so that the check at the end shows the activation coming back to it.
    SetActiveWindow(owner);
    // Starts with the value that fails, so the test cannot pass if the step does not run.
    bool enabledDuring = true;
    HWND ownerOfDialog = nullptr;
    Run({[&](HWND dialog) {
             enabledDuring = IsWindowEnabled(owner) != FALSE;
             ownerOfDialog = GetWindow(dialog, GW_OWNER);
             // The template places the client area, relative to the owner's.
             RECT offset = Mapped(dialog, 10, 20, 0, 0);
             POINT expected{offset.left, offset.top};
             ClientToScreen(owner, &expected);
             POINT client{0, 0};
             ClientToScreen(dialog, &client);
             EXPECT_EQ(client.x, expected.x);
             EXPECT_EQ(client.y, expected.y);
         }},
        owner);
    EXPECT_FALSE(enabledDuring);
    EXPECT_EQ(ownerOfDialog, owner);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    // The window goes first, because a class cannot be unregistered while a window of it exists.
    DestroyWindow(owner);
    UnregisterClassW(L"DialogTestOwner", Instance());
}

TEST_F(DialogTest, EndDialogFromInitDialogAndAMissingTemplate) {
    record.endInInit = true;
    // The script is empty, so a loop that ran on regardless would return 77; 42 shows that the
    // result set during WM_INITDIALOG was kept.
    EXPECT_EQ(Run({}), 42);
    // No template has the id 999, so the call fails before any loop starts and needs no timer.
    EXPECT_EQ(DialogBoxParamW(Instance(), MAKEINTRESOURCEW(999), nullptr, TestDialogProc, 0), -1);
}

TEST_F(DialogTest, QuitEndsTheLoopAndIsPostedAgain) {
    // Without EndDialog the result is IDOK.
    EXPECT_EQ(Run({[](HWND) { PostQuitMessage(7); }}), IDOK);
    ASSERT_NE(record.dialog, nullptr);
    EXPECT_FALSE(IsWindowVisible(record.dialog) && IsWindow(record.dialog));
    MSG msg{};
    // Besides checking the exit code, this takes the WM_QUIT out of the queue; left there, it
    // would end the loop of the next dialog on this thread.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    if (IsWindow(record.dialog)) DestroyWindow(record.dialog);
}

// Static text marks: '&' and 0x1E underline the next character and take no room; 0x1F hides
// itself and the character after it. Compared as pixels, so any font will do.
TEST_F(DialogTest, StaticTextMarksAsDrawn) {
    // Each row is drawn twice, as text and as drawnLike; same says whether the two pictures must
    // match.
    struct Case {
        const char16_t* text;
        const char16_t* drawnLike;
        bool same;
    };
    // The first row equates the marks 0x1E and '&', the second hides the x after 0x1F. The third
    // must differ, which shows that the underline is really drawn and that the comparison can
    // tell.
    const Case cases[] = {
        {u"AB\x1e" u"CD", u"AB&CD", true},
        {u"AB\x1f" u"xCD", u"ABCD", true},
        {u"AB\x1e" u"CD", u"ABCD", false},  // the underline shows
        {u"&AB", u"\x1e" u"AB", true},
    };
    std::vector<std::pair<HWND, HWND>> pairs;
    Run({
        [&](HWND dialog) {
            // Both controls of a pair get the dialog's font, so that the text marks are the one
            // thing that can differ.
            HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0));
            int y = 4;
            for (const Case& c : cases) {
                HWND a = CreateWindowExW(0, L"STATIC", Wide(c.text), WS_CHILD | WS_VISIBLE | SS_LEFT, 4, y, 80, 20, dialog,
                                         nullptr, Instance(), nullptr);
                HWND b = CreateWindowExW(0, L"STATIC", Wide(c.drawnLike), WS_CHILD | WS_VISIBLE | SS_LEFT, 90, y, 80, 20,
                                         dialog, nullptr, Instance(), nullptr);
                SendMessageW(a, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
                SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
                pairs.emplace_back(a, b);
                // The controls are 20 pixels high, so rows 22 apart do not overlap; the columns, 4
                // to 84 and 90 to 170, do not either.
                y += 22;
            }
            // Asks for painting now; the pixels are read in the next step, when the new controls
            // have had their paint messages.
            UpdateWindow(dialog);
        },
        [&](HWND dialog) {
            HDC dc = GetDC(dialog);
            for (size_t i = 0; i < pairs.size(); ++i) {
                RECT a = RectInDialog(dialog, pairs[i].first), b = RectInDialog(dialog, pairs[i].second);
                int differing = 0, inked = 0;
                // The top left corner lies outside the glyphs, so its colour stands for the
                // background.
                COLORREF ground = GetPixel(dc, a.left, a.top);
                for (int y = 0; y < a.bottom - a.top; ++y) {
                    for (int x = 0; x < a.right - a.left; ++x) {
                        COLORREF pa = GetPixel(dc, a.left + x, a.top + y);
                        if (pa != GetPixel(dc, b.left + x, b.top + y)) ++differing;
                        if (pa != ground) ++inked;
                    }
                }
                // Guards against an empty success: two controls that drew nothing would match each
                // other.
                EXPECT_GT(inked, 20) << "case " << i;
                EXPECT_EQ(differing == 0, cases[i].same) << "case " << i << ": " << differing << " pixels differ";
            }
            ReleaseDC(dialog, dc);
        },
    });
}

TEST_F(DialogTest, AButtonClicksOnReleaseInsideItAndAnEditPlacesTheCaretWhereClicked) {
    DWORD caretAtStart = 99, caretAtEnd = 99;
    std::vector<WPARAM> commandsAfterMissedClick;
    const INT_PTR result = Run({
        [](HWND dialog) {
            HWND ok = GetDlgItem(dialog, IDOK);
            // Coordinates are relative to the button. The press is inside it and the release far
            // outside, which must not count as a click.
            PostMessageW(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            PostMessageW(ok, WM_LBUTTONUP, 0, MAKELPARAM(400, 400));  // released outside
            SetDlgItemTextW(dialog, 101, L"12345");
        },
        [&](HWND dialog) {
            // Setting the edit's text may add commands of its own, so the check below looks for an
            // OK click and does not expect an empty list.
            commandsAfterMissedClick = record.commands;
            HWND edit = GetDlgItem(dialog, 101);
            // One pixel from the left edge is before the first digit, so the caret belongs at 0.
            PostMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 5));
            PostMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(1, 5));
        },
        [&](HWND dialog) {
            // With a null lParam only the start is written, which is enough for a caret. The 99 it
            // began with is no possible position in "12345".
            SendDlgItemMessageW(dialog, 101, EM_GETSEL, reinterpret_cast<WPARAM>(&caretAtStart), 0);
            HWND edit = GetDlgItem(dialog, 101);
            RECT client{};
            GetClientRect(edit, &client);
            // Near the right edge, beyond the end of the short text, so the caret goes after the
            // last digit, at 5.
            PostMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 2, 5));
            PostMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(client.right - 2, 5));
        },
        [&](HWND dialog) {
            SendDlgItemMessageW(dialog, 101, EM_GETSEL, reinterpret_cast<WPARAM>(&caretAtEnd), 0);
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            // Press and release both inside: this click counts, and its command closes the dialog
            // with 1002.
            PostMessageW(cancel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            PostMessageW(cancel, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        },
    });
    for (WPARAM command : commandsAfterMissedClick) EXPECT_NE(command, MAKEWPARAM(IDOK, BN_CLICKED));
    EXPECT_EQ(caretAtStart, 0u);
    EXPECT_EQ(caretAtEnd, 5u);
    EXPECT_EQ(result, 1000 + MAKEWPARAM(IDCANCEL, BN_CLICKED));
}

TEST_F(DialogTest, AMessageBoxClosesWithIdOkHoweverItIsClosed) {
    // As documented, a box with only OK gives IDOK for Escape too; Wine's gives IDCANCEL for
    // Escape and the close box.
    const int cancelled = RunningUnderWine() ? IDCANCEL : IDOK;
    struct Case {
        const char* what;
        std::function<void(HWND box)> close;
        int result;
    };
    const Case cases[] = {
        {"Enter", [](HWND) { PostKey(GetFocus(), VK_RETURN); }, IDOK},
        {"Escape", [](HWND) { PostKey(GetFocus(), VK_ESCAPE); }, cancelled},
        {"the close box", [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }, cancelled},
        {"its OK button", [](HWND box) { SendDlgItemMessageW(box, IDOK, BM_CLICK, 0, 0); }, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record = Record{};
        int boxResult = 0;
        // Three steps: the first opens the box and waits in it, the second closes it from inside
        // its own loop, and the third runs once the first has returned.
        Run({
            [&](HWND dialog) { boxResult = MessageBoxW(dialog, L"Text", L"Caption", MB_OK); },
            [&](HWND) { c.close(GetActiveWindow()); },
            [&](HWND dialog) {
                // Closing the box must give the activation back to the dialog that owns it.
                EXPECT_EQ(GetActiveWindow(), dialog);
                EndDialog(dialog, 5);
            },
        });
        EXPECT_EQ(boxResult, c.result);
    }
}

TEST_F(DialogTest, AMessageBoxIsAsWideAsItsLongestLine) {
    RECT narrow{}, wide{};
    int height[2] = {};
    std::vector<Step> script;
    for (int i = 0; i < 2; ++i) {
        // Takes i by value, since the loop variable is gone when the script runs.
        script.push_back([i](HWND dialog) {
            MessageBoxW(dialog, i == 0 ? L"Short" : L"Short\nA much longer line than the first one", L"Size", MB_OK);
        });
        // Runs inside the box opened by the step before it, measures the client area and closes
        // the box, so the next one can open.
        script.push_back([&, i](HWND) {
            RECT r{};
            GetClientRect(GetActiveWindow(), &r);
            (i == 0 ? narrow : wide) = r;
            height[i] = r.bottom;
            PostKey(GetFocus(), VK_RETURN);
        });
    }
    Run(script);
    EXPECT_GT(wide.right, narrow.right);
    // The second text also has one line more, so its box must be taller as well as wider.
    EXPECT_GT(height[1], height[0]);
}

TEST_F(DialogTest, NullStaleAndWrongKindHandlesFail) {
    HWND stale = nullptr;
    Run({[&](HWND dialog) {
        HWND edit = GetDlgItem(dialog, 101);
        // EndDialog and MapDialogRect must refuse a window that exists but is a control and not a
        // dialog.
        EXPECT_FALSE(EndDialog(edit, 1));  // not a dialog
        RECT r{1, 1, 2, 2};
        EXPECT_FALSE(MapDialogRect(edit, &r));
        // Made and destroyed at once, to have a handle that was valid and no longer is.
        stale = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 1, 1, dialog, nullptr, Instance(), nullptr);
        DestroyWindow(stale);
    }});
    ASSERT_NE(stale, nullptr);
    // By now record.dialog is stale too: its window was destroyed when Run returned.
    for (HWND bad : {static_cast<HWND>(nullptr), stale, record.dialog}) {
        EXPECT_FALSE(EndDialog(bad, 1));
        EXPECT_EQ(GetDlgItem(bad, 101), nullptr);
        EXPECT_EQ(SendDlgItemMessageW(bad, 101, WM_GETTEXTLENGTH, 0, 0), 0);
        EXPECT_EQ(IsDlgButtonChecked(bad, IDOK), 0u);
        EXPECT_EQ(GetNextDlgTabItem(bad, nullptr, FALSE), nullptr);
        MSG msg{};
        msg.hwnd = bad;
        msg.message = WM_KEYDOWN;
        msg.wParam = VK_TAB;
        EXPECT_FALSE(IsDialogMessageW(bad, &msg));
        // Begins with a character in it, so the check shows that a failed read still empties the
        // buffer.
        WCHAR text[4] = {'x', 0, 0, 0};
        EXPECT_EQ(GetDlgItemTextW(bad, 101, text, 4), 0u);
        EXPECT_EQ(text[0], 0);
    }
    // An invalid owner: a dialog box gives 0 (not -1), as documented; a message box fails with 0,
    // as documented, where Wine's gives -1.
    EXPECT_EQ(DialogBoxParamW(Instance(), MAKEINTRESOURCEW(kTestDialog), stale, TestDialogProc, 0), 0);
    EXPECT_EQ(MessageBoxW(stale, L"text", L"caption", MB_OK), RunningUnderWine() ? -1 : 0);
}

// A field with ES_AUTOHSCROLL shows the part around the caret: after typing past its width the end
// is in view, after Home the start.
TEST_F(DialogTest, AnAutoScrollingFieldKeepsTheCaretInView) {
    DWORD afterTyping = 0, afterHome = 0;
    // Clicks just inside the right edge. The caret lands on whatever character is shown there, so
    // its index tells how far the text has been scrolled.
    const auto clickRightEnd = [](HWND dialog) {
        HWND edit = GetDlgItem(dialog, 101);
        RECT client{};
        GetClientRect(edit, &client);
        PostMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 3, client.bottom / 2));
        PostMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(client.right - 3, client.bottom / 2));
    };
    // Each click is a step of its own, so the typing or the Home key before it has been handled
    // and the field has scrolled.
    Run({
        [](HWND) { PostChars(GetFocus(), u"12345678901234567890123456789012345"); },
        clickRightEnd,
        [&](HWND dialog) {
            SendDlgItemMessageW(dialog, 101, EM_GETSEL, reinterpret_cast<WPARAM>(&afterTyping), 0);
            PostKey(GetFocus(), VK_HOME);
        },
        clickRightEnd,
        [&](HWND dialog) { SendDlgItemMessageW(dialog, 101, EM_GETSEL, reinterpret_cast<WPARAM>(&afterHome), 0); },
    });
    // All 35 characters were taken and the end is in view, so the click lands after the last one.
    // After Home the same spot shows a character from the earlier part of the text, so the index
    // is above 0 but well short of 35.
    EXPECT_EQ(afterTyping, 35u);
    EXPECT_GT(afterHome, 0u);
    EXPECT_LT(afterHome, 30u);
}

}  // namespace
