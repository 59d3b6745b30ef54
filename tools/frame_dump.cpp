// Runs one saver in save mode on the headless back end and prints, for every timer tick, the
// tick's number and the CRC-32 of the screen as 8-bit RGB bytes, rows top-down: the same bytes
// that a screenshot of the root window gives ("import -window root -depth 8 rgb:-"), so a
// screenshot of the Windows build under Wine can be looked up among the native frames.
//   frame_dump WIDTH HEIGHT TICKS [DUMP_TICK FILE]
// With DUMP_TICK, the RGB bytes of that tick's frame are also written to FILE, so a match can be
// confirmed pixel for pixel. The profile is a new empty folder: every setting has its default.
//   frame_dump dialog FILE
// writes the settings dialog's client area, as the headless back end draws it when it is first
// shown, to FILE as a binary PPM, for a display's screenshot of the dialog to be compared with.
#include <stdio.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "shell/shell.h"

namespace {

// The CRC-32 of zlib and of Python's zlib.crc32 (reflected, polynomial 0xEDB88320).
class Crc32 {
public:
    Crc32() {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table_[n] = c;
        }
    }
    uint32_t Of(const std::vector<unsigned char>& bytes) const {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char b : bytes) c = table_[(c ^ b) & 0xFF] ^ (c >> 8);
        return c ^ 0xFFFFFFFFu;
    }

private:
    std::array<uint32_t, 256> table_{};
};

std::vector<unsigned char> ScreenRgb() {
    std::vector<uint32_t> screen = headless::Screen();
    std::vector<unsigned char> rgb;
    rgb.reserve(screen.size() * 3);
    for (uint32_t pixel : screen) {
        rgb.push_back(static_cast<unsigned char>(pixel >> 16));
        rgb.push_back(static_cast<unsigned char>(pixel >> 8));
        rgb.push_back(static_cast<unsigned char>(pixel));
    }
    return rgb;
}

// A profile folder of the run's own, removed when the run ends.
class FreshProfile {
public:
    FreshProfile() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "koparu-frames-XXXXXX").string();
        if (!error && mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
        if (!folder_.empty()) setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    }
    ~FreshProfile() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    bool Ready() const { return !folder_.empty(); }

private:
    std::string folder_;
};

// The dialog's client pixels once it is drawn, as a PPM in FILE; Esc then ends it.
int DumpDialog(const char* file) {
    FreshProfile profile;
    if (!profile.Ready()) return 2;
    headless::Options options;
    options.width = 800;
    options.height = 600;
    options.commandLine = u"SAVER /c";
    headless::Start(options);
    bool dumped = false;
    headless::OnIdle([&] {
        if (dumped || headless::Presents() == 0) return;
        for (HWND window : platform::WindowsInZOrder()) {
            platform::WindowView view;
            const platform::PixelView pixels = platform::WindowPixels(window);
            if (!platform::ViewWindow(window, view) || (view.style & WS_VISIBLE) == 0 || pixels.pixels == nullptr) continue;
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << "P6\n" << pixels.width << " " << pixels.height << "\n255\n";
            for (int y = 0; y < pixels.height; ++y) {
                for (int x = 0; x < pixels.width; ++x) {
                    const uint32_t pixel = pixels.Row(y)[x];
                    const char rgb[] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8),
                                        static_cast<char>(pixel)};
                    out.write(rgb, 3);
                }
            }
            dumped = static_cast<bool>(out);
            headless::PressKey(VK_ESCAPE);
            return;
        }
    });
    ShellMain();
    return dumped && !headless::TimedOut() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "dialog") return DumpDialog(argv[2]);
    if (argc != 4 && argc != 6) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT TICKS [DUMP_TICK FILE] | dialog FILE\n", argv[0]);
        return 2;
    }
    const int width = atoi(argv[1]);
    const int height = atoi(argv[2]);
    const unsigned ticks = static_cast<unsigned>(strtoul(argv[3], nullptr, 10));
    const unsigned dumpTick = argc == 6 ? static_cast<unsigned>(strtoul(argv[4], nullptr, 10)) : 0;
    const char* dumpFile = argc == 6 ? argv[5] : nullptr;
    if (width <= 0 || height <= 0 || ticks == 0) return 2;

    FreshProfile profile;
    if (!profile.Ready()) return 2;
    headless::Options options;
    options.width = width;
    options.height = height;
    options.commandLine = u"SAVER /s";
    // Far from every edge, so that the cursor the saver records plays no part.
    options.cursor = POINT{width / 2, height / 2};
    options.timeLimitMs = static_cast<uint64_t>(ticks) * 70000u + 60000u;
    headless::Start(options);

    const Crc32 crc;
    unsigned lastTick = 0;
    bool dumped = dumpFile == nullptr;
    headless::OnIdle([&] {
        const unsigned tick = headless::TimerMessages();
        if (tick == lastTick || lastTick >= ticks) return;
        lastTick = tick;
        const std::vector<unsigned char> rgb = ScreenRgb();
        printf("%u %08x\n", tick, crc.Of(rgb));
        if (tick == dumpTick) {
            std::ofstream out(dumpFile, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
            dumped = static_cast<bool>(out);
        }
        if (tick >= ticks) headless::PressKey(VK_SPACE);
    });
    const int code = ShellMain();
    if (fflush(stdout) != 0) return 1;
    if (headless::TimedOut() || lastTick < ticks || !dumped) return 1;
    return code;
}
