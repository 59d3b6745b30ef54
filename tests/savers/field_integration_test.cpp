// KOPARU3 run whole on the headless back end: the field, the viewport, the dialog.
#include <gtest/gtest.h>

#include <map>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "savers/field/field_settings.h"
#include "savers/field/field_state.h"
#include "shell/shell.h"
#include "tests/support/saver_run.h"

namespace {

// Each test resets the saver's global state, scripts the run through callbacks fired on idle or at
// a set time, and then calls RunShell, which blocks until the run ends. Bitmaps have to be copied
// inside those callbacks, because the tests expect no GDI object to be left afterwards; the plain
// numbers in fieldState and saverSettings are still readable after the run. Runs with /s are
// expected to return 0 and are judged by pixels and viewport positions, while runs with /c return
// 1, saved or not, and are judged by the profile text. Callbacks capture locals by reference, so
// those locals must outlive RunShell.
const char kSection[] = "ScreenSaver.KOPARU3";

class FieldRun : public testing::Test {
protected:
    // Both globals keep whatever the previous run left in them, so they are reset before the shell
    // is prepared. Tests that loop over several runs call this again for each one, and write their
    // profile text only after it.
    void Begin(const char16_t* commandLine, int width = 640, int height = 480) {
        fieldState = FieldState{};
        saverSettings = SaverSettings{};
        BeginSaverRun(commandLine, width, height);
    }
};

// The canvas as the masked composites must leave it: black, then each sprite where its mask is white.
Pixels ReferenceField(const Pixels& sprite, const Pixels& mask, int width, int height, int count) {
    // Sprite positions come from the global fieldState, so this must run before the next Begin or
    // the next scattering replaces them. Sprites are painted in index order, so where two overlap
    // the higher index wins.
    Pixels field;
    field.width = width;
    field.height = height;
    field.data.assign(static_cast<size_t>(width) * height, 0);
    for (int k = 0; k < count; ++k) {
        for (int y = 0; y < sprite.height; ++y) {
            for (int x = 0; x < sprite.width; ++x) {
                int cx = fieldState.spriteX[k] + x, cy = fieldState.spriteY[k] + y;
                // Positions may be negative or lie past the far edges, so each pixel is clipped on
                // its own. A sprite at x = -20 loses its first 20 columns and the rest still land
                // on the canvas.
                if (cx < 0 || cy < 0 || cx >= width || cy >= height) continue;
                // The mask decides, not the sprite's colour: a black sprite pixel under white mask
                // still covers what an earlier sprite drew there.
                if (mask.At(x, y) == 0xFFFFFF) field.data[static_cast<size_t>(cy) * width + cx] = sprite.At(x, y);
            }
        }
    }
    return field;
}

TEST_F(FieldRun, TheViewportFollowsTheWorkedExampleOnScreen) {
    Begin(u"KOPARU3 /s");
    struct Expected {
        int32_t x, y, vx, vy;
    };
    // Each tick subtracts the velocity from the position. From the centre (640, 480), tick 1 gives
    // 640 - 12 = 628 and 480 - 9 = 471. By tick 42, y is 480 - 378 = 102 and its velocity has
    // already turned to -9, so y rises from then on: five ticks later it is 102 + 45 = 147. Tick
    // 47 catches the same turn in x, and ticks 85 and 95 the turns at the far side.
    const std::map<unsigned, Expected> rows = {
        {1, {628, 471, 12, 9}},   {2, {616, 462, 12, 9}},  {42, {136, 102, 12, -9}},
        {47, {76, 147, -12, -9}}, {85, {532, 489, -12, 9}}, {95, {652, 399, 12, 9}},
    };
    Pixels canvas;
    std::map<unsigned, Pixels> frames;
    std::map<unsigned, Expected> seen;
    headless::OnIdle([&] {
        unsigned tick = headless::TimerMessages();
        // Idle can come more than once within a tick, so the empty check keeps the first copy. One
        // copy serves every later frame, which also shows that the canvas stays unchanged while
        // the viewport moves.
        if (tick == 1 && canvas.data.empty()) canvas = ReadBitmap(fieldState.canvas);
        if (rows.count(tick) && !frames.count(tick)) {
            frames[tick] = ReadScreen();
            // Position and velocity are sampled together with the screen, so all three belong to
            // the same tick.
            seen[tick] = {fieldState.viewportX, fieldState.viewportY, saverSettings.velocityX, saverSettings.velocityY};
        }
        if (tick == 95) headless::PressKey(VK_SPACE);
    });
    EXPECT_EQ(RunShell(), 0);
    ASSERT_EQ(canvas.width, 1280);
    ASSERT_EQ(canvas.height, 960);
    for (const auto& [tick, e] : rows) {
        // This has to stop the test before the lookups below, since operator[] on a missing tick
        // would insert an empty image and zeros.
        ASSERT_TRUE(frames.count(tick)) << tick;
        EXPECT_EQ(seen[tick].x, e.x) << tick;
        EXPECT_EQ(seen[tick].y, e.y) << tick;
        EXPECT_EQ(seen[tick].vx, e.vx) << tick;
        EXPECT_EQ(seen[tick].vy, e.vy) << tick;
        const Pixels& screen = frames[tick];
        int wrong = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                // At tick 85 the viewport's bottom is 489 + 480 = 969, nine rows beyond the canvas
                // height of 960; at tick 95 its right edge is 652 + 640 = 1292, twelve columns
                // beyond 1280. Those screen pixels have no canvas pixel to be compared with.
                int cx = e.x + x, cy = e.y + y;
                if (cx >= canvas.width || cy >= canvas.height) continue;  // past the canvas
                wrong += screen.At(x, y) != canvas.At(cx, cy);
            }
        }
        EXPECT_EQ(wrong, 0) << "frame " << tick;
    }
    EXPECT_EQ(PlatformLiveGdiObjects(), 0u);
    EXPECT_EQ(PlatformLiveDeviceContexts(), 0u);
}

// The canvas, sprite and mask as the first frame leaves them, in a 400 x 300 run.
struct FirstField {
    Pixels canvas, sprite, mask;
};

// Copies the three bitmaps while the run still owns them, then ends it with a key press. The
// caller must have called Begin and written any profile first; the sprite positions stay in
// fieldState for ReferenceField to use afterwards.
FirstField RunToTheFirstFrame() {
    FirstField field;
    headless::OnIdle([&] {
        if (headless::TimerMessages() == 1 && field.canvas.data.empty()) {
            field.canvas = ReadBitmap(fieldState.canvas);
            field.sprite = ReadBitmap(fieldState.sprite);
            field.mask = ReadBitmap(fieldState.mask);
            headless::PressKey(VK_SPACE);
        }
    });
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed run is
    // recorded here and the caller carries on with what was copied.
    EXPECT_EQ(RunShell(), 0);
    return field;
}

TEST_F(FieldRun, TheFieldIsTheSpritesCompositedThroughTheirMask) {
    Begin(u"KOPARU3 /s", 400, 300);
    WriteProfileFile(std::string("[") + kSection + "]\r\nこぱるの数=200\r\n");
    auto [canvas, sprite, mask] = RunToTheFirstFrame();
    ASSERT_EQ(saverSettings.spriteCount, 200);
    ASSERT_EQ(sprite.width, 82);
    ASSERT_EQ(sprite.height, 103);

    // The range is the same on both axes although the canvas is 800 x 600, so a sprite may lie
    // wholly outside it, for instance at y = 700. The flag makes sure that this scattering really
    // exercises clipping at the left edge.
    bool clippedLeft = false;
    for (int k = 0; k < 200; ++k) {
        EXPECT_GE(fieldState.spriteX[k], -20);
        EXPECT_LE(fieldState.spriteX[k], 819);
        EXPECT_GE(fieldState.spriteY[k], -20);
        EXPECT_LE(fieldState.spriteY[k], 819);
        clippedLeft |= fieldState.spriteX[k] < 0;
    }
    EXPECT_TRUE(clippedLeft) << "no sprite reaches past the left edge: the fixture shows no clipping";

    Pixels expected = ReferenceField(sprite, mask, 800, 600, 200);
    // Equal sizes must be established first, because the loop indexes both arrays with the same i.
    ASSERT_EQ(canvas.data.size(), expected.data.size());
    int wrong = 0;
    for (size_t i = 0; i < expected.data.size(); ++i) wrong += canvas.data[i] != expected.data[i];
    // Opaque black pixels, overlaps and the clipped edges are all in the reference.
    EXPECT_EQ(wrong, 0);
}

TEST_F(FieldRun, OneSpriteIsDrawnThoughAllTwoHundredAreScattered) {
    Begin(u"KOPARU3 /s", 400, 300);
    WriteProfileFile(std::string("[") + kSection + "]\nこぱるの数=0\n");
    auto [canvas, sprite, mask] = RunToTheFirstFrame();
    EXPECT_EQ(saverSettings.spriteCount, 1);
    // The OR is zero only when both coordinates are zero, so any other result shows that the last
    // slot was given a position although just one sprite is drawn.
    EXPECT_NE(fieldState.spriteX[199] | fieldState.spriteY[199], 0);
    Pixels expected = ReferenceField(sprite, mask, 800, 600, 1);
    EXPECT_EQ(canvas.data, expected.data);
}

// A control id and the text to type into it. Ids 101 to 106 are speed, sprite count, x and y
// start, and x and y velocity, in the order of their profile keys.
struct DialogEntry {
    int id;
    const wchar_t* text;
};

TEST_F(FieldRun, TheDialogShowsTheDefaultsAndWritesEverySettingOnOk) {
    Begin(u"KOPARU3 /c");
    std::vector<UINT> shown;
    headless::At(100, [&] {
        HWND dialog = GetActiveWindow();
        // Read as signed, so negative values survive; a control without a number would give 0. The
        // defaults have to be read before the entries below overwrite them.
        for (int id = 101; id <= 106; ++id) shown.push_back(GetDlgItemInt(dialog, id, nullptr, TRUE));
        const DialogEntry entries[] = {{101, L"65536"}, {102, L""},    {103, L"-7"},
                                       {104, L"abc"},   {105, L"-12"}, {106, L"4294967295"}};
        for (const DialogEntry& e : entries) SetDlgItemTextW(dialog, e.id, e.text);
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(RunShell(), 1);
    EXPECT_EQ(shown, (std::vector<UINT>{0, 50, 0, 0, 12, 9}));
    // The speed keeps its low 16 bits, so 65536 becomes 0. An empty count reads as 0 and is raised
    // to the minimum of 1. Negative numbers are stored as unsigned 32-bit decimals: -7 is
    // 4294967296 - 7 = 4294967289.
    EXPECT_EQ(ProfileValue(kSection, "コパルーの速度"), "0");
    EXPECT_EQ(ProfileValue(kSection, "こぱるの数"), "1");
    EXPECT_EQ(ProfileValue(kSection, "x座標"), "4294967289");
    EXPECT_EQ(ProfileValue(kSection, "y座標"), "0");
    EXPECT_EQ(ProfileValue(kSection, "x速度"), "4294967284");
    EXPECT_EQ(ProfileValue(kSection, "PWProtected"), "0");
    // The keys in the order the dialog writes them.
    std::string file = ReadProfileFile();
    const char* order[] = {"コパルーの速度=", "こぱるの数=", "x座標=", "y座標=", "x速度=", "y速度=", "PWProtected="};
    size_t at = 0;
    for (const char* key : order) {
        // Each search starts where the previous key was found, so a key that stands earlier in the
        // file than its predecessor is not found and fails the assertion.
        size_t found = file.find(key, at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }
}

TEST_F(FieldRun, ACountAboveTwoHundredIsWrittenAsTwoHundredAndReadBack) {
    Begin(u"KOPARU3 /c");
    // 4294967291 is the stored form of -5. The dialog has to show it as -5 and, as the test leaves
    // that control alone, write the same digits back.
    WriteProfileFile(std::string("[") + kSection + "]\nPWProtected=1\nx速度=4294967291\n");
    UINT velocityShown = 0;
    headless::At(100, [&] {
        HWND dialog = GetActiveWindow();
        velocityShown = GetDlgItemInt(dialog, 105, nullptr, TRUE);
        SetDlgItemTextW(dialog, 102, L"500");
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(RunShell(), 1);
    EXPECT_EQ(static_cast<int>(velocityShown), -5);
    EXPECT_EQ(ProfileValue(kSection, "こぱるの数"), "200");
    // The flag was 1 in the profile, yet an OK without touching its check box stores 0.
    EXPECT_EQ(ProfileValue(kSection, "PWProtected"), "0");
    EXPECT_EQ(ProfileValue(kSection, "x速度"), "4294967291");
}

// The ends of the number ranges: INT_MIN in the profile survives an untouched dialog, and the
// largest unsigned number typed as the speed keeps its low 16 bits.
TEST_F(FieldRun, TheEndsOfTheNumberRangesPassThroughTheDialog) {
    Begin(u"KOPARU3 /c");
    WriteProfileFile(std::string("[") + kSection + "]\nx速度=2147483648\ny座標=-2147483648\n");
    headless::At(100, [&] {
        SetDlgItemTextW(GetActiveWindow(), 101, L"4294967295");
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(RunShell(), 1);
    // 4294967295 is 0xFFFFFFFF, whose low 16 bits are 65535. The two profile lines spell INT_MIN
    // differently, one unsigned and one with a minus sign, and both come back in the unsigned
    // form.
    EXPECT_EQ(ProfileValue(kSection, "コパルーの速度"), "65535");
    EXPECT_EQ(ProfileValue(kSection, "x速度"), "2147483648");
    EXPECT_EQ(ProfileValue(kSection, "y座標"), "2147483648");
}

TEST_F(FieldRun, CancelEscapeTheCloseBoxAndAnEndRequestWriteNothing) {
    for (int way = 0; way < 4; ++way) {
        Begin(u"KOPARU3 /c");
        const std::string before = std::string("[Other]\r\nkey=1\r\n[") + kSection + "]\r\nx座標=5\r\n";
        WriteProfileFile(before);
        headless::At(100, [way] {
            HWND dialog = GetActiveWindow();
            // An edit is pending in each of the four cases, so a mistaken save would turn the 5
            // into 77. The other section and the exact bytes are compared too, which catches a
            // rewrite that changes no value.
            SetDlgItemTextW(dialog, 103, L"77");
            if (way == 0) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            if (way == 1) headless::PressKey(VK_ESCAPE);
            if (way == 2) headless::CloseBox(dialog);
            if (way == 3) headless::EndProgram();
        });
        EXPECT_EQ(RunShell(), 1);
        EXPECT_EQ(ReadProfileFile(), before) << way;
    }
}

TEST_F(FieldRun, AnEndRequestClosesTheSaverAndReleasesEverything) {
    Begin(u"KOPARU3 /s");
    unsigned ticksAtRequest = 0;
    headless::OnIdle([&] {
        // The guard sends the request once even if idle comes again in tick 3. The timer count
        // still being 3 after the run shows that no further tick was handled once the end was
        // requested.
        if (headless::TimerMessages() == 3 && ticksAtRequest == 0) {
            ticksAtRequest = 3;
            headless::EndProgram();
        }
    });
    EXPECT_EQ(RunShell(), 0);
    EXPECT_EQ(ticksAtRequest, 3u);
    EXPECT_EQ(headless::TimerMessages(), 3u);
    EXPECT_EQ(FindWindowW(L"WindowsScreenSaverClass", nullptr), nullptr);
    EXPECT_EQ(PlatformLiveGdiObjects(), 0u);
    EXPECT_EQ(PlatformLiveDeviceContexts(), 0u);
    EXPECT_EQ(ReadProfileFile(), "");
}

TEST_F(FieldRun, AnEndRequestCancelsTheDialogWithItsAboutBoxOpen) {
    Begin(u"KOPARU3 /c");
    HWND dialog = nullptr, about = nullptr;
    headless::At(100, [&] {
        dialog = GetActiveWindow();
        // The typed speed is an unsaved edit, so the empty profile at the end shows that the
        // dialog was cancelled and not confirmed.
        SetDlgItemTextW(dialog, 101, L"321");
        headless::PressKey(VK_F1);
    });
    headless::At(200, [&] {
        about = GetActiveWindow();
        headless::EndProgram();
    });
    EXPECT_EQ(RunShell(), 1);
    EXPECT_NE(about, dialog);
    EXPECT_NE(about, nullptr);
    EXPECT_FALSE(IsWindow(about));
    EXPECT_FALSE(IsWindow(dialog));
    // The request is made at time 200 with a modal box over the dialog; both must close without
    // waiting for further input.
    EXPECT_LT(headless::Now(), 300u);
    EXPECT_EQ(ReadProfileFile(), "");
    EXPECT_EQ(PlatformLiveGdiObjects(), 0u);
}

TEST_F(FieldRun, F1AndCommand110ShowTheAboutBoxOverTheOpenDialog) {
    for (int way = 0; way < 2; ++way) {
        Begin(u"KOPARU3 /c");
        HWND dialog = nullptr, about = nullptr;
        bool dialogDisabled = false;
        WCHAR caption[64] = {};
        // The steps are spaced in time so that each key is handled before the next check: open the
        // box at 100, press F1 again at 200, confirm at 300 that the same box is still active and
        // close it, and at 400 find the dialog active again with its typed 321 kept. The loop
        // variable is captured by value, the results by reference.
        headless::At(100, [&, way] {
            dialog = GetActiveWindow();
            SetDlgItemTextW(dialog, 101, L"321");
            if (way == 0) headless::PressKey(VK_F1);
            else PostMessageW(dialog, WM_COMMAND, 110, 0);
        });
        headless::At(200, [&] {
            about = GetActiveWindow();
            GetWindowTextW(about, caption, 64);
            dialogDisabled = !IsWindowEnabled(dialog);
            headless::PressKey(VK_F1);  // no second box
        });
        headless::At(300, [&] {
            EXPECT_EQ(GetActiveWindow(), about);
            headless::PressKey(VK_RETURN);
        });
        headless::At(400, [&] {
            EXPECT_EQ(GetActiveWindow(), dialog);
            EXPECT_EQ(GetDlgItemInt(dialog, 101, nullptr, FALSE), 321u);
            headless::PressKey(VK_ESCAPE);
        });
        EXPECT_EQ(RunShell(), 1);
        EXPECT_NE(about, dialog);
        EXPECT_NE(about, nullptr);
        EXPECT_TRUE(dialogDisabled);
        std::u16string title(reinterpret_cast<const char16_t*>(caption));
        EXPECT_EQ(title, u"コパルーについて");
        EXPECT_EQ(ReadProfileFile(), "");
    }
}

// OK edits a key the section has in place and adds the others after it in the dialog's order:
// the file byte for byte.
TEST_F(FieldRun, OkWritesTheseBytesInThisOrder) {
    Begin(u"KOPARU3 /c");
    WriteProfileFile(std::string("[Other]\r\nk=1\r\n[") + kSection + "]\r\nx速度 = 3\r\n");
    headless::At(100, [&] {
        const DialogEntry entries[] = {{101, L"300"},        {102, L"0"},           {103, L"-1"},
                                       {104, L"2147483647"}, {105, L"-2147483648"}, {106, L"12abc"}};
        for (const DialogEntry& e : entries) SetDlgItemTextW(GetActiveWindow(), e.id, e.text);
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(RunShell(), 1);
    // The existing key stays first and loses the spaces around its equals sign, while the other
    // section is untouched. A count of 0 is stored as 1, -1 as 4294967295, and 12abc as 12, its
    // leading digits.
    EXPECT_EQ(ReadProfileFile(), std::string("[Other]\r\nk=1\r\n[") + kSection +
                                     "]\r\nx速度=2147483648\r\nコパルーの速度=300\r\nこぱるの数=1\r\n"
                                     "x座標=4294967295\r\ny座標=2147483647\r\ny速度=12\r\nPWProtected=0\r\n");
}

// A screen that shrinks and then grows: after each change a new field of four screens of the new
// size is built, the sprites scattered over it afresh, and the viewport starts again from its
// centre; its frames are that field's.
TEST_F(FieldRun, AResizedScreenBuildsANewFieldOfItsSize) {
    const std::vector<SIZE> sizes{{640, 480}, {400, 300}, {800, 600}};
    Begin(u"KOPARU3 /s", sizes[0].cx, sizes[0].cy);
    struct Built {
        Pixels canvas, expected;
        POINT viewport{};
    };
    std::vector<Built> built(sizes.size());
    const std::vector<SizedFrames> seen = RunAcrossSizes(sizes, {1, 2}, [&](size_t index, unsigned tick) {
        if (tick != 1) return;
        Built& b = built[index];
        b.canvas = ReadBitmap(fieldState.canvas);
        // The reference is built during the run, at tick 1 of each size, because the next size
        // scatters the sprites again and replaces both the positions and the bitmaps it depends
        // on.
        b.expected = ReferenceField(ReadBitmap(fieldState.sprite), ReadBitmap(fieldState.mask), 2 * sizes[index].cx,
                                    2 * sizes[index].cy, saverSettings.spriteCount);
        b.viewport = POINT{fieldState.viewportX, fieldState.viewportY};
    });
    EXPECT_EQ(PlatformLiveGdiObjects(), 0u);
    EXPECT_EQ(PlatformLiveDeviceContexts(), 0u);
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int width = sizes[i].cx, height = sizes[i].cy;
        const Built& b = built[i];
        ASSERT_EQ(b.canvas.width, 2 * width) << i;
        ASSERT_EQ(b.canvas.height, 2 * height) << i;
        EXPECT_TRUE(b.canvas.data == b.expected.data) << "the field at " << width << " x " << height;
        // The default step from the centre of the new field.
        EXPECT_EQ(b.viewport.x, width - 12) << i;
        EXPECT_EQ(b.viewport.y, height - 9) << i;
        ASSERT_TRUE(seen[i].frames.count(1)) << i;
        const Pixels& screen = seen[i].frames.at(1);
        ASSERT_EQ(screen.width, width);
        ASSERT_EQ(screen.height, height);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            // No bounds check is needed here: after one step the viewport's far edges are at 2 *
            // width - 12 and 2 * height - 9, still inside the canvas.
            for (int x = 0; x < width; ++x) wrong += screen.At(x, y) != b.canvas.At(b.viewport.x + x, b.viewport.y + y);
        }
        EXPECT_EQ(wrong, 0) << "the first frame at " << width << " x " << height;
    }
}

}  // namespace
