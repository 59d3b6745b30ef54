// -fps on one saver, run whole on the headless back end: until a second of frames has been
// counted the frames are the saver's own; after it each frame is the saver's own with the frame
// rate drawn in its bottom-left corner, and not one pixel elsewhere differs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "savers/common/command_options.h"
#include "savers/common/frame_rate_overlay.h"
#include "savers/common/saver_description.h"
#include "shell/shell.h"
#include "tests/support/saver_run.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// At --speed 20 the virtual clock gives each frame exactly 20 ms: 50 a second.
constexpr unsigned kBeforeASecond = 40;
constexpr unsigned kAfterASecond = 75;
const wchar_t kExpectedText[] = L"50.0 fps";
const COLORREF kUntouched = RGB(255, 0, 255);

// A save run at --speed 20 in a child process of its own, so that each run starts from the saver's
// first state: its screen at each of `ticks`.
std::vector<Pixels> SaveRunScreens(bool frameRate, const std::vector<unsigned>& ticks) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::vector<std::string> storage{saverDescription.program, "/s", "--speed", "20"};
        if (frameRate) storage.push_back("-fps");
        std::vector<char*> argv;
        for (std::string& argument : storage) argv.push_back(argument.data());
        BeginSaverRun(u"SAVER /s", kWidth, kHeight);
        const CommandOptions options = ReadCommandOptions(static_cast<int>(argv.size()), argv.data(), saverDescription);
        OverrideSettings(options);
        if (options.frameRate != frameRate) _exit(2);
        if (options.frameRate) ShowFrameRate();
        bool sent = true;
        size_t next = 0;
        headless::OnIdle([&] {
            if (next < ticks.size() && headless::TimerMessages() == ticks[next]) {
                const std::vector<uint32_t> screen = headless::Screen();
                const size_t bytes = screen.size() * sizeof(uint32_t);
                sent = sent && write(channel[1], screen.data(), bytes) == static_cast<ssize_t>(bytes);
                if (++next == ticks.size()) headless::PressKey(VK_SPACE);
            }
        });
        const int code = ShellMain();
        _exit(code == 0 && sent && next == ticks.size() ? 0 : 1);
    }
    close(channel[1]);
    std::vector<Pixels> screens;
    Pixels screen{kWidth, kHeight, std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight)};
    const size_t bytes = screen.data.size() * sizeof(uint32_t);
    size_t got = 0;
    for (ssize_t n; (n = read(channel[0], reinterpret_cast<char*>(screen.data.data()) + got, bytes - got)) > 0;) {
        got += static_cast<size_t>(n);
        if (got < bytes) continue;
        for (uint32_t& pixel : screen.data) pixel &= 0xFFFFFF;
        screens.push_back(screen);
        got = 0;
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save run failed";
    EXPECT_EQ(screens.size(), ticks.size());
    return screens;
}

// The text as the overlay draws it on a screen-sized bitmap of kUntouched: its box's pixels, and
// kUntouched wherever the overlay leaves the frame alone.
Pixels TextOnUntouched(const wchar_t* text) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT client{0, 0, kWidth, kHeight};
    HBRUSH brush = CreateSolidBrush(kUntouched);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    DrawFrameRateText(dc, client, text);
    SelectObject(dc, previous);
    Pixels pixels = ReadBitmap(bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

TEST(FrameRateOverlay, ShowsTheRateInTheCornerAndLeavesTheRestOfEachFrameAlone) {
    BeginSaverRun(u"SAVER /s", kWidth, kHeight);
    const Pixels text = TextOnUntouched(kExpectedText);
    const uint32_t untouched = 0xFF00FF;
    const uint32_t white = 0xFFFFFF;
    size_t boxPixels = 0, inkPixels = 0;
    RECT box{kWidth, kHeight, 0, 0};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (text.At(x, y) == untouched) continue;
            ++boxPixels;
            inkPixels += text.At(x, y) == white;
            box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                       std::max<LONG>(box.bottom, y + 1)};
        }
    }
    // The box in the bottom-left corner, one line of the platform's 16-pixel font high.
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.bottom, kHeight - 10);
    EXPECT_EQ(box.bottom - box.top, 16);
    EXPECT_EQ(boxPixels, static_cast<size_t>((box.right - box.left) * (box.bottom - box.top)));
    EXPECT_GT(inkPixels, 0u);

    const std::vector<unsigned> ticks{kBeforeASecond, kAfterASecond};
    const std::vector<Pixels> plain = SaveRunScreens(false, ticks);
    const std::vector<Pixels> shown = SaveRunScreens(true, ticks);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(plain[0].data == shown[0].data) << "the text showed before a second of frames was counted";
    size_t wrongOutside = 0, wrongInside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (text.At(x, y) == untouched) {
                wrongOutside += shown[1].At(x, y) != plain[1].At(x, y);
            } else {
                wrongInside += shown[1].At(x, y) != text.At(x, y);
            }
        }
    }
    EXPECT_EQ(wrongOutside, 0u) << "pixels of the saver's frame changed outside the text";
    EXPECT_EQ(wrongInside, 0u) << "the corner does not show \"50.0 fps\"";
}

}  // namespace
