/*
 * Sets up, runs and inspects whole saver runs inside a test process. BeginSaverRun must come
 * first: it creates the profile folder that the file helpers build their paths on, resets the
 * shell state and starts the headless back end, after which RunShell runs the shell to its end.
 * RunAcrossSizes hooks the idle callback to capture frames and resize the screen during a single
 * run, and ExpectResizesDrawAsFreshRuns compares those frames with separate runs begun at each
 * later size.
 */
#include "tests/support/saver_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

std::string profileFolder;

std::string ProfilePath() { return profileFolder + "/koparu/control.ini"; }

}  // namespace

void BeginSaverRun(const char16_t* commandLine, int width, int height) {
    if (profileFolder.empty()) {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/koparu-test-XXXXXX";
        profileFolder = mkdtemp(pattern);
        // The folder goes with the test process, so that test runs leave no folders behind.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(profileFolder, ignored);
        });
    }
    setenv("XDG_CONFIG_HOME", profileFolder.c_str(), 1);
    // Each test starts without a profile, also when several run in one process; the runs within
    // one test share it, as consecutive runs of a program do.
    static const testing::TestInfo* lastTest = nullptr;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // The TestInfo pointer identifies the test, so a second call within one test keeps the profile
    // its first run wrote. A failing unlink is ignored, since the file need not exist yet.
    if (test != lastTest) unlink(ProfilePath().c_str());
    lastTest = test;
    shellState = ShellState{};
    headless::Options options;
    options.commandLine = commandLine;
    options.width = width;
    options.height = height;
    options.timeLimitMs = 3600000;
    headless::Start(options);
}

int RunShell() {
    int code = ShellMain();
    EXPECT_FALSE(headless::TimedOut()) << "the run did not end by itself";
    return code;
}

std::string ReadProfileFile() {
    std::ifstream in(ProfilePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteProfileFile(const std::string& bytes) {
    std::string folder = profileFolder + "/koparu";
    // The result is ignored because the folder may already exist from an earlier run or write.
    mkdir(folder.c_str(), 0755);
    std::ofstream out(ProfilePath(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ProfileValue(const std::string& section, const std::string& key) {
    std::istringstream in(ReadProfileFile());
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        // The file is read in binary, so a CRLF line still ends in '\r' here, which would spoil
        // both the header comparison and the returned value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inSection = line == "[" + section + "]";
            continue;
        }
        // Including "=" in the comparison keeps key "Speed" from matching "SpeedMax=3". The first
        // match wins, case and spaces count, and "Speed=1=2" gives "1=2".
        if (inSection && line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    }
    return "<missing>";
}

Pixels ReadBitmap(HBITMAP bitmap) {
    Pixels p;
    BITMAP record{};
    // A handle that GetObject rejects yields an empty 0 x 0 result.
    if (GetObjectA(bitmap, sizeof record, &record) == 0) return p;
    p.width = record.bmWidth;
    p.height = record.bmHeight;
    p.data.resize(static_cast<size_t>(p.width) * p.height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = p.width;
    info.bmiHeader.biHeight = -p.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, p.height, p.data.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // The top byte of a 32-bit BI_RGB pixel carries no colour, so it is cleared to let pixels
    // compare equal by colour alone.
    for (uint32_t& v : p.data) v &= 0xFFFFFF;
    return p;
}

Pixels ReadScreen() {
    Pixels p;
    p.width = headless::ScreenWidth();
    p.height = headless::ScreenHeight();
    p.data = headless::Screen();
    for (uint32_t& v : p.data) v &= 0xFFFFFF;
    return p;
}

std::vector<SizedFrames> RunAcrossSizes(const std::vector<SIZE>& sizes, const std::vector<unsigned>& ticks,
                                        const std::function<void(size_t, unsigned)>& onFrame) {
    std::vector<SizedFrames> seen(sizes.size());
    if (sizes.empty() || ticks.empty()) return seen;
    // The highest tick decides when a size is done, so `ticks` needs no particular order.
    const unsigned lastTick = *std::max_element(ticks.begin(), ticks.end());
    size_t current = 0;
    unsigned base = 0;      // timer messages before the current size
    unsigned lastSeen = 0;  // the frame number last looked at, at the current size
    seen[0].screen = sizes[0];
    headless::OnIdle([&] {
        const unsigned tick = headless::TimerMessages() - base;
        // Idle can come several times per timer message; only the first one after a new message
        // counts.
        if (tick == 0 || tick == lastSeen || current >= sizes.size()) return;
        lastSeen = tick;
        if (std::find(ticks.begin(), ticks.end(), tick) != ticks.end()) {
            seen[current].frames[tick] = ReadScreen();
            GetClientRect(shellState.saverWindow, &seen[current].client[tick]);
            // Called after the capture, so whatever the callback changes cannot alter the frame
            // just stored.
            if (onFrame) onFrame(current, tick);
        }
        if (tick < lastTick) return;
        if (++current == sizes.size()) {
            headless::PressKey(VK_SPACE);
            return;
        }
        seen[current].screen = sizes[current];
        headless::ResizeScreen(sizes[current].cx, sizes[current].cy);
        // Restarts frame numbering: with ticks {1, 5}, the resize comes at message 5, base becomes
        // 5, and message 6 is frame 1 of the new size.
        base = headless::TimerMessages();
        lastSeen = 0;
    });
    EXPECT_EQ(RunShell(), 0);
    return seen;
}

// `sizes` must not be empty, and `ticks` must not contain 0, because frame 0 is never captured and
// the presence check would fail.
void ExpectResizesDrawAsFreshRuns(const std::function<void(int, int)>& begin, const std::vector<SIZE>& sizes,
                                  const std::vector<unsigned>& ticks) {
    begin(sizes[0].cx, sizes[0].cy);
    const std::vector<SizedFrames> resized = RunAcrossSizes(sizes, ticks);
    // Checked before the next begin, while the counts still belong to the resized run alone.
    EXPECT_EQ(PlatformLiveGdiObjects(), 0u);
    EXPECT_EQ(PlatformLiveDeviceContexts(), 0u);
    for (size_t i = 1; i < sizes.size(); ++i) {
        const SIZE size = sizes[i];
        begin(size.cx, size.cy);
        const std::vector<SizedFrames> fresh = RunAcrossSizes({size}, ticks);
        for (unsigned tick : ticks) {
            const std::string where = std::to_string(size.cx) + " x " + std::to_string(size.cy) + ", frame " +
                                      std::to_string(tick) + " after the resize";
            // ASSERT leaves the function here, so the at() calls below cannot throw on a missing
            // frame.
            ASSERT_TRUE(resized[i].frames.count(tick) && fresh[0].frames.count(tick)) << where;
            const RECT client = resized[i].client.at(tick);
            EXPECT_EQ(client.right, size.cx) << where;
            EXPECT_EQ(client.bottom, size.cy) << where;
            const Pixels& after = resized[i].frames.at(tick);
            const Pixels& expected = fresh[0].frames.at(tick);
            ASSERT_EQ(after.width, expected.width) << where;
            ASSERT_EQ(after.height, expected.height) << where;
            // Counting the differing pixels gives one failure per frame instead of one per pixel.
            size_t wrong = 0;
            for (size_t p = 0; p < after.data.size(); ++p) wrong += after.data[p] != expected.data[p];
            EXPECT_EQ(wrong, 0u) << where;
        }
    }
}
