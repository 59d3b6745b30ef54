// KOPARU3's whole save run on the headless back end for ten thousand ticks, with the resident
// memory and the live GDI objects read at the first tick and at the last: frames must leave
// nothing behind. Prints the figures; exits nonzero only when the run did not reach the last tick.
//   field_memory [last tick]     10000 unless given
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench/resident_memory.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

constexpr unsigned kDefaultLastTick = 10000;

struct Reading {
    unsigned tick = 0;
    long residentKb = -1;
    size_t gdiObjects = 0, deviceContexts = 0;
};

Reading Read(unsigned tick) {
    return Reading{tick, ResidentKilobytes(), PlatformLiveGdiObjects(), PlatformLiveDeviceContexts()};
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned lastTick = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : kDefaultLastTick;
    const char* tmp = getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/koparu-bench-XXXXXX";
    if (mkdtemp(folder.data()) != nullptr) setenv("XDG_CONFIG_HOME", folder.c_str(), 1);

    headless::Options options;
    options.width = 1920;
    options.height = 1080;
    options.commandLine = u"KOPARU3 /s";
    options.timeLimitMs = 24 * 3600 * 1000;
    headless::Start(options);

    // The second tick too: a page first touched there is a one-time cost, not growth per frame.
    Reading first, second, last;
    headless::OnIdle([&] {
        const unsigned ticks = headless::TimerMessages();
        if (first.residentKb < 0 && ticks >= 1) first = Read(ticks);
        if (second.residentKb < 0 && ticks >= 2) second = Read(ticks);
        if (last.residentKb < 0 && ticks >= lastTick) {
            last = Read(ticks);
            headless::PressKey(VK_SPACE);
        }
    });
    ShellMain();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    for (const Reading* r : {&first, &second, &last}) {
        std::printf("tick %u: Rss %ld kB, %zu GDI objects, %zu device contexts\n", r->tick, r->residentKb,
                    r->gdiObjects, r->deviceContexts);
    }
    if (first.residentKb < 0 || second.residentKb < 0 || last.residentKb < 0) return 1;
    std::printf("growth: %ld kB\n", last.residentKb - first.residentKb);
    std::printf("growth after tick %u: %ld kB\n", second.tick, last.residentKb - second.residentKb);
    return 0;
}
