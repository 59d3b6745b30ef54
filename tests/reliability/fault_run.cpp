#include "tests/reliability/fault_run.h"

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "tests/support/saver_run.h"

FaultRun RunSaveMode(int width, int height, unsigned ticks, uint64_t quietMs, const std::function<void()>& eachIdle) {
    FaultRun run;
    BeginSaverRun(u"SAVER /s", width, height);
    bool pressed = false;
    auto end = [&] {
        if (pressed) return;
        pressed = true;
        headless::PressKey(VK_SPACE);
    };
    headless::OnIdle([&] {
        if (shellState.saverWindow && !pressed) {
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
