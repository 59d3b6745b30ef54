// The dialog manager with input as the user gives it (key state, mouse) and what it draws, on the
// headless back end: what the conformance tests cannot post.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/win32.h"

namespace {

// The tests script keyboard and mouse input on the headless back end, run a real modal dialog or
// message box over it, and check what came back. Actions are queued first, because DialogBoxParamW
// and MessageBoxW block; the queued actions then run at their virtual times while the modal loop
// turns. The dialog procedure leaves the window handle and the commands in one shared record,
// which the actions read to find controls and the test body reads after the modal call returns.
// That record must be reset before each run. Drawing is checked by reading single pixels back from
// the live window.
constexpr int kTestDialog = 100;

// Each command is the raw wParam in order of arrival: the control id in the low word, the
// notification code in the high word.
struct Recorded {
    HWND dialog = nullptr;
    std::vector<WPARAM> commands;
};
// A global, since the dialog procedure is a plain function and the queued actions need the same
// handle.
Recorded run;

INT_PTR CALLBACK RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        run.dialog = dialog;
        // TRUE leaves the initial focus to the dialog manager, so it starts on the first tab stop,
        // the edit 101.
        return TRUE;
    }
    if (message == WM_COMMAND) {
        run.commands.push_back(wParam);
        // The id becomes the modal result, so a test can tell OK (1) from Cancel (2) and from the
        // scripted ending (99).
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, static_cast<INT_PTR>(LOWORD(wParam)));
        return TRUE;
    }
    return FALSE;
}

class DialogInput : public testing::Test {
protected:
    void SetUp() override {
        headless::Start(headless::Options{});
        // Drops the handle and commands of the test before, whose window no longer exists.
        run = Recorded{};
    }
    // Every run ends by itself; EndDialog from a script action, outside any message, wakes the
    // modal loop too.
    void TearDown() override { EXPECT_FALSE(headless::TimedOut()); }
    // Runs the test dialog; each action runs 100 ms of virtual time after the one before.
    INT_PTR Show(std::vector<std::function<void()>> actions) {
        // Four actions run at 100, 200, 300 and 400 ms, and the closing one below at 500.
        for (size_t i = 0; i < actions.size(); ++i) headless::At(100 * (i + 1), actions[i]);
        // Ends a dialog that no action has closed, which would otherwise keep the modal loop
        // waiting. The result 99 is neither IDOK nor IDCANCEL.
        headless::At(100 * (actions.size() + 1), [] { EndDialog(run.dialog, 99); });
        // Returns only after the dialog has ended, so locals that the actions capture by reference
        // outlive them.
        return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kTestDialog), nullptr, RecordingProc, 0);
    }
};

// Screen coordinates, as the headless mouse functions are given here.
POINT CenterOnScreen(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Gives 0 when the focus is on a window without a parent, by the rule in GetDlgCtrlID.
int FocusId() { return GetDlgCtrlID(GetFocus()); }

TEST_F(DialogInput, ShiftTabWalksBackwardsAndWraps) {
    std::vector<int> seen;
    // The Tab has to lie between the two Shift events, because IsDialogMessageW asks GetKeyState
    // for Shift when it handles the Tab.
    auto shiftTab = [&] {
        headless::KeyDown(VK_SHIFT);
        headless::PressKey(VK_TAB);
        headless::KeyUp(VK_SHIFT);
    };
    // Each action notes the focus before it presses a key, so the effect of a key is seen one
    // action later. From 101 Shift+Tab wraps to Cancel (2), the next goes to OK (1), and the plain
    // Tab returns to 2.
    Show({[&] { seen.push_back(FocusId()); shiftTab(); },
          [&] { seen.push_back(FocusId()); shiftTab(); },
          [&] { seen.push_back(FocusId()); headless::PressKey(VK_TAB); },
          [&] { seen.push_back(FocusId()); }});
    EXPECT_EQ(seen, (std::vector<int>{101, 2, 1, 2}));
}

TEST_F(DialogInput, AClickIsAPressAndAReleaseInsideTheButton) {
    INT_PTR result = Show({
        [] {
            // Pressed on OK, released outside it: nothing.
            const POINT ok = CenterOnScreen(GetDlgItem(run.dialog, IDOK));
            headless::MoveMouse(ok.x, ok.y);
            headless::ButtonDown(0);
            // The move comes before the release, so that the button sees the release 60 pixels
            // below its centre.
            headless::MoveMouse(ok.x, ok.y + 60);
            headless::ButtonUp(0);
        },
        [] {
            const POINT cancel = CenterOnScreen(GetDlgItem(run.dialog, IDCANCEL));
            headless::ClickAt(cancel.x, cancel.y);
        },
    });
    EXPECT_EQ(result, IDCANCEL);
    // Stops the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(run.commands.empty());
    EXPECT_EQ(run.commands.back(), MAKEWPARAM(IDCANCEL, BN_CLICKED));
    // Looks through the whole list, because a command from the abandoned press would stand before
    // the Cancel one.
    for (WPARAM command : run.commands) EXPECT_NE(command, MAKEWPARAM(IDOK, BN_CLICKED));
}

TEST_F(DialogInput, TypedTextAndAClickThatPlacesTheCaret) {
    std::u16string text;
    // Starts at a value the text cannot give, so an EM_GETSEL that writes nothing fails the check.
    DWORD caret = 99;
    Show({
        [] { headless::TypeText(u"1234"); },
        [] {
            // Between the first and the second digit.
            HWND edit = GetDlgItem(run.dialog, 101);
            RECT r{};
            GetWindowRect(edit, &r);
            // With a base unit of 8 this is 15 pixels in from the left edge; the last pixel
            // carries the click just past the first digit, which puts the caret at position 1.
            headless::ClickAt(r.left + 2 + 4 + platform::font::BaseUnitX() + 1, (r.top + r.bottom) / 2);
        },
        [] { headless::TypeText(u"9"); },
        [&] {
            WCHAR buffer[32] = {};
            GetDlgItemTextW(run.dialog, 101, buffer, 32);
            text = reinterpret_cast<const char16_t*>(buffer);
            // EM_GETSEL writes the selection start through wParam; with nothing selected that is
            // the caret. The 9 typed at position 1 moves it to 2.
            SendDlgItemMessageW(run.dialog, 101, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
        },
    });
    EXPECT_EQ(text, u"19234");
    EXPECT_EQ(caret, 2u);
}

TEST_F(DialogInput, ShiftWithArrowsAndHomeSelectsInAnEdit) {
    std::u16string text;
    Show({
        [] { headless::TypeText(u"abcd"); },
        [] {
            // Typing leaves the caret at 4 and Left moves it to 3, so Shift+Home selects 0 to 3
            // and leaves the "d" out.
            headless::PressKey(VK_LEFT);
            headless::KeyDown(VK_SHIFT);
            headless::PressKey(VK_HOME);
            headless::KeyUp(VK_SHIFT);
        },
        [] {
            // The return value packs the start in the low word and the end in the high word, so no
            // pointers are needed.
            const LRESULT selection = SendDlgItemMessageW(run.dialog, 101, EM_GETSEL, 0, 0);
            EXPECT_EQ(LOWORD(selection), 0);
            EXPECT_EQ(HIWORD(selection), 3);
            // Typing replaces the selected "abc", which leaves "xd".
            headless::TypeText(u"x");
        },
        [&] {
            WCHAR buffer[16] = {};
            GetDlgItemTextW(run.dialog, 101, buffer, 16);
            text = reinterpret_cast<const char16_t*>(buffer);
        },
    });
    EXPECT_EQ(text, u"xd");
}

TEST_F(DialogInput, UnitsAreThoseOfTheEightBySixteenFont) {
    RECT mapped{1, 1, 4, 8};
    // Runs while the dialog is open, since MapDialogRect refuses a window without dialog data.
    Show({[&] { MapDialogRect(run.dialog, &mapped); }});
    EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(8, 16));
    // Horizontal units are quarters of 8 pixels and vertical ones eighths of 16: 1 gives 2 both
    // ways, 4 across gives 8, and 8 down gives 16.
    EXPECT_EQ(mapped.left, 2);
    EXPECT_EQ(mapped.top, 2);
    EXPECT_EQ(mapped.right, 8);
    EXPECT_EQ(mapped.bottom, 16);
}

// Pixels of the dialog in client coordinates.
COLORREF PixelAt(HWND dialog, int x, int y) {
    // Every GetDC is paired with a release, as the drawing test compares the count of live
    // contexts before and after.
    HDC dc = GetDC(dialog);
    const COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(dialog, dc);
    return color;
}

// Converts both corners from screen to client coordinates, which is what PixelAt expects.
RECT PlaceOf(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(dialog, &a);
    ScreenToClient(dialog, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

// Counts exact colour matches only; the right and bottom edges are excluded, as usual for a RECT.
int InkIn(HWND dialog, const RECT& r, COLORREF ink) {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) count += PixelAt(dialog, x, y) == ink ? 1 : 0;
    }
    return count;
}

TEST_F(DialogInput, TheDialogDrawsItsFaceControlsAndIconAndReleasesWhatItDrewWith) {
    const COLORREF black = RGB(0, 0, 0), grey = RGB(0xC0, 0xC0, 0xC0), white = RGB(0xFF, 0xFF, 0xFF);
    // Taken before the dialog exists and compared after it is destroyed, so anything still held
    // shows as a difference.
    const size_t objects = PlatformLiveGdiObjects(), contexts = PlatformLiveDeviceContexts();
    Show({[] { headless::TypeText(u"12"); },
          [=] {
        HWND d = run.dialog;
        EXPECT_EQ(PixelAt(d, 2, 2), grey);
        // The default button's frame is two pixels thick, the other's one.
        const RECT ok = PlaceOf(d, IDOK), cancel = PlaceOf(d, IDCANCEL);
        // The second column from the left is still frame on a two-pixel frame, but already inside
        // on a one-pixel frame.
        EXPECT_EQ(PixelAt(d, ok.left + 1, (ok.top + ok.bottom) / 2), black);
        EXPECT_NE(PixelAt(d, cancel.left + 1, (cancel.top + cancel.bottom) / 2), black);
        // There must be black to the right of the first three columns as well, so the left frame
        // edge alone does not pass.
        EXPECT_GT(InkIn(d, ok, black), InkIn(d, RECT{ok.left, ok.top, ok.left + 3, ok.bottom}, black));
        // Text in the label, a white edit field, and the icon's blue quarter.
        EXPECT_GT(InkIn(d, PlaceOf(d, 10), black), 20);
        const RECT edit = PlaceOf(d, 101);
        // The two typed digits stand at the left and do not reach the middle of the field.
        EXPECT_EQ(PixelAt(d, (edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2), white);
        const RECT icon = PlaceOf(d, 20);
        EXPECT_EQ(icon.right - icon.left, 32);
        EXPECT_EQ(PixelAt(d, icon.left + 8, icon.top + 8), RGB(0, 0, 0xFF));
        EXPECT_EQ(PixelAt(d, icon.left + 1, icon.top + 1), grey);  // transparent corner
    }});
    EXPECT_EQ(PlatformLiveDeviceContexts(), contexts);
    EXPECT_EQ(PlatformLiveGdiObjects(), objects);
}

TEST_F(DialogInput, AMessageBoxFitsItsTextAndClosesWithTheCloseBox) {
    int result = 0;
    HWND box = nullptr;
    RECT shortBox{}, longBox{};
    std::u16string caption;
    // Both actions are queued before the first box opens: this one meets the first box, and the
    // one at 200 the second.
    headless::At(100, [&] {
        box = GetActiveWindow();
        GetClientRect(box, &shortBox);
        // A box with only an OK button answers Escape, like the close box, with IDOK.
        headless::PressKey(VK_ESCAPE);
    });
    headless::At(200, [&] {
        box = GetActiveWindow();
        GetClientRect(box, &longBox);
        WCHAR buffer[32] = {};
        GetWindowTextW(box, buffer, 32);
        caption = reinterpret_cast<const char16_t*>(buffer);
        headless::CloseBox(box);
    });
    EXPECT_EQ(MessageBoxW(nullptr, L"Short", L"A", MB_OK), IDOK);
    // The narrow strings must reach the window as UTF-16, which the caption check confirms.
    result = MessageBoxA(nullptr, "一行目\n二行目はもっと長い行です", "設定", MB_OK);
    EXPECT_EQ(result, IDOK);
    // The handle is that of the second box, as the later action overwrote it.
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(caption, u"設定");
    EXPECT_GE(longBox.right, platform::font::TextWidth(u"二行目はもっと長い行です"));
    EXPECT_GT(longBox.right, shortBox.right);
    // Two lines against one, so the heights differ by exactly one line while the margins cancel
    // out.
    EXPECT_EQ(longBox.bottom - shortBox.bottom, platform::font::LineHeight());
}

// What a dialog and a message box show at one interface scale: their places and sizes, and the
// pixels of their texts.
struct Scaled {
    // The window and box rectangles are in screen coordinates, so doubling them covers the place
    // too where both corners are compared.
    RECT window{}, client{}, box{};
    // In the order of the id list in ShowAtScale: index 0 is id 10, index 4 is id 12, and the last
    // is the icon.
    std::vector<RECT> controls;
    std::vector<std::vector<COLORREF>> texts;  // the label controls, row by row
    std::vector<COLORREF> boxText;  // the text: the label but for the column it has to spare
    // Needed to find rows in boxText, which is one flat run of pixels.
    SIZE boxTextSize{};
    int baseUnits = 0;
};

// Row by row from the top without separators, the layout PixelDoubled indexes.
std::vector<COLORREF> PixelsOf(HWND window, const RECT& r) {
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) pixels.push_back(PixelAt(window, x, y));
    }
    return pixels;
}

Scaled ShowAtScale(int scale) {
    headless::Options options;
    options.width = 1280;
    options.height = 960;
    options.interfaceScale = scale;
    // Replaces the back end that SetUp started, since the scale is one of the start options.
    headless::Start(options);
    run = Recorded{};
    Scaled seen;
    const int ids[] = {10, 101, 102, 11, 12, IDOK, IDCANCEL, 20};
    // This action runs inside the dialog's modal loop and opens a second one with MessageBoxA. The
    // action that inspects and closes the box must therefore be queued before that call, which
    // does not return until the box is gone.
    headless::At(100, [&] {
        HWND d = run.dialog;
        GetWindowRect(d, &seen.window);
        GetClientRect(d, &seen.client);
        seen.baseUnits = GetDialogBaseUnits();
        for (int id : ids) seen.controls.push_back(PlaceOf(d, id));
        for (int id : {10, 12}) seen.texts.push_back(PixelsOf(d, PlaceOf(d, id)));
        // The About box's kind of window over the dialog.
        headless::At(200, [&] {
            HWND box = GetActiveWindow();
            GetWindowRect(box, &seen.box);
            RECT label{};
            // The message box gives its text label the id 0xFFFF; GetDlgItem compares all 32 bits,
            // so -1 would not find it.
            GetWindowRect(GetDlgItem(box, 0xFFFF), &label);
            POINT a{label.left, label.top}, b{label.right, label.bottom};
            ScreenToClient(box, &a);
            ScreenToClient(box, &b);
            // One column is left off at either scale, so that the remaining widths stand in the
            // ratio of two to one.
            seen.boxText = PixelsOf(box, RECT{a.x, a.y, b.x - 1, b.y});
            seen.boxTextSize = SIZE{b.x - 1 - a.x, b.y - a.y};
            headless::PressKey(VK_RETURN);
        });
        MessageBoxA(d, "コパルー\nVer 0.1", "About", MB_OK);
        EndDialog(d, IDOK);
    });
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kTestDialog), nullptr, RecordingProc, 0);
    // Checked here for each run, as the test makes two before TearDown.
    EXPECT_FALSE(headless::TimedOut());
    return seen;
}

RECT Doubled(RECT r) { return RECT{2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom}; }

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each pixel of `small` (width x height) as a 2 x 2 square.
std::vector<COLORREF> PixelDoubled(const std::vector<COLORREF>& small, int width, int height) {
    std::vector<COLORREF> big;
    for (int y = 0; y < 2 * height; ++y) {
        // Halving both indexes repeats each pixel across and each row down: with width 2, a big
        // row reads small pixels 0, 0, 1, 1, and the next row reads the same.
        for (int x = 0; x < 2 * width; ++x) big.push_back(small[static_cast<size_t>(y / 2) * width + x / 2]);
    }
    return big;
}

// At interface scale 2 a dialog and a message box are twice as large in every measure, their
// places included, and their texts are the same glyphs with each pixel doubled.
TEST_F(DialogInput, AtScaleTwoTheDialogAndTheMessageBoxAreTwiceAsLargeAndTheirTextPixelDoubled) {
    const Scaled one = ShowAtScale(1);
    const Scaled two = ShowAtScale(2);
    EXPECT_EQ(one.baseUnits, MAKELONG(8, 16));
    EXPECT_EQ(two.baseUnits, MAKELONG(16, 32));
    EXPECT_TRUE(SameRect(two.window, Doubled(one.window)));
    EXPECT_TRUE(SameRect(two.client, Doubled(one.client)));
    EXPECT_EQ(two.client.right, 640);  // 160 dialog units of 4 pixels
    ASSERT_EQ(two.controls.size(), one.controls.size());
    for (size_t i = 0; i < one.controls.size(); ++i) {
        EXPECT_TRUE(SameRect(two.controls[i], Doubled(one.controls[i]))) << "control " << i;
    }
    EXPECT_EQ(two.controls.back().right - two.controls.back().left, 64);  // the icon
    EXPECT_EQ(two.box.right - two.box.left, 2 * (one.box.right - one.box.left));
    EXPECT_EQ(two.box.bottom - two.box.top, 2 * (one.box.bottom - one.box.top));
    ASSERT_EQ(two.texts.size(), one.texts.size());
    for (size_t i = 0; i < one.texts.size(); ++i) {
        // texts holds only ids 10 and 12, whose places are at 0 and 4 in controls.
        const RECT r = one.controls[i == 0 ? 0 : 4];
        const int width = r.right - r.left, height = r.bottom - r.top;
        // PixelDoubled reads width times height elements, so a shorter vector must stop the test
        // first.
        ASSERT_EQ(one.texts[i].size(), static_cast<size_t>(width * height));
        // Two blank labels would also match when doubled, so some black ink is required.
        EXPECT_GT(std::count(one.texts[i].begin(), one.texts[i].end(), RGB(0, 0, 0)), 20) << "no text drawn";
        // A plain == keeps a failure from printing thousands of pixels.
        EXPECT_TRUE(two.texts[i] == PixelDoubled(one.texts[i], width, height)) << "label " << i;
    }
    ASSERT_FALSE(one.boxText.empty());
    EXPECT_GT(std::count(one.boxText.begin(), one.boxText.end(), RGB(0, 0, 0)), 20) << "no text drawn";
    EXPECT_TRUE(two.boxText == PixelDoubled(one.boxText, one.boxTextSize.cx, one.boxTextSize.cy));
}

}  // namespace
