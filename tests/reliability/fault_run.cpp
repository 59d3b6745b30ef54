/*
 * Runs the whole program on the headless back end's virtual clock and checks what a refused or
 * successful save leaves on disk. Each run schedules its key presses and observations as callbacks
 * before the shell starts; they fill locals by reference, which works because the shell returns
 * before the function does. The save checks write a known profile, run the dialog over it, then
 * compare the file's bytes, its link and its folder. The armed write fault and the link on disk
 * outlive a single run, so the order of steps matters.
 */
#include "tests/reliability/fault_run.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/headless/headless.h"
#include "platform/kernel/codepage.h"
#include "platform/platform.h"
#include "savers/common/profile_keys.h"
#include "shell/shell.h"
#include "tests/reliability/profile_write_fault.h"
#include "tests/support/saver_run.h"

FaultRun RunSaveMode(int width, int height, unsigned ticks, uint64_t quietMs, const std::function<void()>& eachIdle) {
    FaultRun run;
    BeginSaverRun(u"SAVER /s", width, height);
    bool pressed = false;
    // Both the tick count and the time limit end the run through here; the flag keeps it to one
    // key press.
    auto end = [&] {
        if (pressed) return;
        pressed = true;
        headless::PressKey(VK_SPACE);
    };
    headless::OnIdle([&] {
        if (shellState.saverWindow && !pressed) {
            // Runs before the tick check below and stops once the key is pressed, so with `ticks`
            // 5 the last snapshot already includes the fifth tick but nothing from the shutdown.
            if (eachIdle) eachIdle();
            for (uint32_t pixel : ReadScreen().data) {
                if (pixel != 0) {
                    run.screenAlwaysBlack = false;
                    break;
                }
            }
        }
        if (headless::TimerMessages() >= ticks) end();
    });
    headless::At(quietMs, end);
    run.exitCode = RunShell();
    run.ticks = headless::TimerMessages();
    run.liveGdiObjects = PlatformLiveGdiObjects();
    run.liveDeviceContexts = PlatformLiveDeviceContexts();
    return run;
}

int RunConfigureOk(const std::string& profileBefore) {
    BeginSaverRun(u"SAVER /c", 640, 480);
    WriteProfileFile(profileBefore);
    headless::At(100, [] { headless::PressKey(VK_RETURN); });
    return RunShell();
}

// The caller must have begun the run, written the profile and armed the fault. The steps stand 100
// ms apart so that each finds the windows the previous key left.
RefusedOk RunRefusedOk(const std::function<void()>& mend) {
    RefusedOk run;
    HWND dialog = nullptr, field = nullptr, box = nullptr;
    headless::At(100, [&] {
        dialog = GetActiveWindow();
        field = GetFocus();
        SetWindowTextW(field, L"321");
        headless::PressKey(VK_RETURN);
    });
    headless::At(200, [&] {
        box = GetActiveWindow();
        run.boxShown = box != nullptr && box != dialog;
        if (!run.boxShown) return;
        run.boxOwnedByDialog = GetWindow(box, GW_OWNER) == dialog;
        run.dialogDisabledUnderBox = !IsWindowEnabled(dialog);
        WCHAR text[1024] = {};
        GetWindowTextW(box, text, 1024);
        run.caption = reinterpret_cast<const char16_t*>(text);
        // Emptied so that a failed read of the text control gives an empty text, not the caption
        // again.
        text[0] = 0;
        GetWindowTextW(GetDlgItem(box, 0xFFFF), text, 1024);
        run.text = reinterpret_cast<const char16_t*>(text);
        headless::PressKey(VK_F1);
    });
    headless::At(300, [&] {
        if (!run.boxShown) return;
        run.boxKeptF1 = GetActiveWindow() == box;
        headless::PressKey(VK_RETURN);
    });
    headless::At(400, [&] {
        WCHAR typed[16] = {};
        // If the dialog has gone, `typed` stays empty and the comparison with 321 fails.
        if (IsWindow(dialog)) GetWindowTextW(field, typed, 16);
        run.dialogOpenAfterBox = !IsWindow(box) && GetActiveWindow() == dialog &&
                                 std::u16string(reinterpret_cast<const char16_t*>(typed)) == u"321";
        // Must come before the key, so that the second OK already meets a working profile.
        if (mend) mend();
        headless::PressKey(mend ? VK_RETURN : VK_ESCAPE);
    });
    bool stillOpen = false;
    headless::At(500, [&] {
        // Whatever is still open: the run ends as a termination request ends it.
        stillOpen = true;
        headless::EndProgram();
    });
    run.exitCode = ShellMain();
    run.timedOut = headless::TimedOut();
    // The step at 500 sets `stillOpen` only if the program is still running by then, so a retry
    // that closed the dialog leaves it false.
    run.endedByRetry = mend && !stillOpen;
    return run;
}

std::u16string RefusedText(const std::string& file, const std::u16string& reason) {
    return u"設定を保存できませんでした。\n\n" + platform::text::FromUtf8(file) + u"\n" + reason;
}

namespace {

// Relative to the folder holding the link, so from koparu/ it leads to dotfiles/control.ini beside
// it.
const char kProfileLink[] = "../dotfiles/control.ini";

std::string ConfigHome() {
    const char* home = getenv("XDG_CONFIG_HOME");
    return home ? home : "";
}

// Makes control.ini a link into a dotfiles folder beside the Windows folder, as a dotfiles set-up
// does. Within one test it stays so: a new test's first run starts without a profile.
void LinkProfileIntoDotfiles() {
    mkdir((ConfigHome() + "/dotfiles").c_str(), 0755);
    const std::string link = ConfigHome() + "/koparu/control.ini";
    // symlink fails when the name already exists, so an earlier file or link has to go first.
    unlink(link.c_str());
    ASSERT_EQ(symlink(kProfileLink, link.c_str()), 0);
}

bool ProfileIsLinked() {
    char text[256];
    const ssize_t n = readlink((ConfigHome() + "/koparu/control.ini").c_str(), text, sizeof text);
    // readlink adds no terminating zero, so the length comes from `n`; on a plain file it returns
    // -1 and the answer is false.
    return n > 0 && std::string(text, static_cast<size_t>(n)) == kProfileLink;
}

}  // namespace

size_t StrayProfileFiles() {
    size_t stray = 0;
    for (const char* folder : {"/koparu", "/dotfiles"}) {
        // The dotfiles folder need not exist in the plain-file pass; one that cannot be opened
        // adds nothing.
        if (DIR* dir = opendir((ConfigHome() + folder).c_str())) {
            while (dirent* e = readdir(dir)) {
                std::string name = e->d_name;
                stray += name != "." && name != ".." && name != "control.ini" && name != "control.ini.lock";
            }
            closedir(dir);
        }
    }
    return stray;
}

void ExpectFailedSaveKeepsTheProfile(const std::string& section, platform::kernel::profile::WriteFault fault) {
    namespace profile = platform::kernel::profile;
    const std::string before = ProfileBefore(section);
    // The plain file has to come first, since nothing here turns the link back into a file.
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "control.ini a link" : "control.ini a file");
        if (linked) LinkProfileIntoDotfiles();
        BeginSaverRun(u"SAVER /c", 640, 480);
        WriteProfileFile(before);
        profile::SetWriteFaultForTests(fault);
        const RefusedOk run = RunRefusedOk();
        // Disarmed before the checks, so the fault covers this run alone.
        profile::SetWriteFaultForTests(profile::WriteFault::None);
        ExpectRefusalSaid(run);
        // With an empty reason the expected text ends after the path and its line break, so this
        // compares only the beginning and accepts whatever reason follows.
        EXPECT_EQ(run.text.rfind(RefusedText(ConfigHome() + "/koparu/control.ini", u""), 0), 0u)
            << platform::text::ToUtf8(run.text);
        EXPECT_EQ(ReadProfileFile(), before);
        EXPECT_EQ(ProfileIsLinked(), linked);
        EXPECT_EQ(StrayProfileFiles(), 0u);
        EXPECT_EQ(PlatformLiveGdiObjects(), 0u);
        EXPECT_EQ(PlatformLiveDeviceContexts(), 0u);
    }
    // Once the fault is gone, OK again writes what is still in the dialog, and ends it.
    BeginSaverRun(u"SAVER /c", 640, 480);
    WriteProfileFile(before);
    profile::SetWriteFaultForTests(fault);
    const RefusedOk retried = RunRefusedOk([] { profile::SetWriteFaultForTests(profile::WriteFault::None); });
    EXPECT_TRUE(retried.boxShown);
    EXPECT_TRUE(retried.endedByRetry);
    EXPECT_EQ(retried.exitCode, 1);
    // The field that has the focus when the dialog opens is the one saved under this key, so the
    // typed 321 is looked for here.
    EXPECT_EQ(ProfileValue(section, kSpeedKey), "321");
}

void ExpectRefusalSaid(const RefusedOk& run) {
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    // Stops here without a box, because the box's own fields would then hold just their defaults.
    ASSERT_TRUE(run.boxShown) << "OK closed the dialog or showed nothing";
    EXPECT_TRUE(run.boxOwnedByDialog);
    EXPECT_TRUE(run.dialogDisabledUnderBox);
    EXPECT_TRUE(run.boxKeptF1);
    EXPECT_EQ(run.caption, u"コパルー");
    EXPECT_TRUE(run.dialogOpenAfterBox);
}

void ExpectSaveChangesOnlyItsSection(const std::string& section) {
    const std::string before = ProfileBefore(section);
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "control.ini a link" : "control.ini a file");
        if (linked) LinkProfileIntoDotfiles();
        EXPECT_EQ(RunConfigureOk(before), 1);
        const std::string after = ReadProfileFile();
        // Without this, an OK that wrote nothing would pass the comparison below.
        EXPECT_NE(after, before);
        // Must match the opening of ProfileBefore byte for byte, including its bare LF line
        // endings.
        const std::string untouched = "; kept as it is\n[ScreenSaver.Other]\nx = 1\n\n";
        EXPECT_EQ(after.compare(0, untouched.size(), untouched), 0) << after;
        EXPECT_EQ(ProfileIsLinked(), linked);
        EXPECT_EQ(StrayProfileFiles(), 0u);
    }
}
