#include "bench/bench_support.h"

#ifndef _WIN32
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/headless/headless.h"
#endif

HBITMAP CreateScreenBitmap(int width, int height) {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return nullptr;
    // Based on the screen's context because a new memory context holds a monochrome bitmap and
    // would yield another one.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

MemoryDC::MemoryDC(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)), kept_(nullptr) {
    if (dc_ != nullptr && bitmap != nullptr) kept_ = SelectObject(dc_, bitmap);
}

MemoryDC::~MemoryDC() {
    if (dc_ == nullptr) return;
    // GDI does not delete a bitmap that is still selected, so the original goes back in and
    // OwnedBitmap can later delete its own.
    if (kept_ != nullptr) SelectObject(dc_, kept_);
    DeleteDC(dc_);
}

OwnedBitmap::~OwnedBitmap() {
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

HBITMAP LoadProgramBitmap(const char* name) { return LoadBitmapA(GetModuleHandleW(nullptr), name); }

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP record{};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof record, &record) == 0) return SIZE{0, 0};
    return SIZE{record.bmWidth, record.bmHeight};
}

int RunBenchmarks(int argc, char** argv, int screenWidth, int screenHeight) {
#ifdef _WIN32
    (void)screenWidth;
    (void)screenHeight;
    return benchmark::internal::RunMain(argc, argv);
#else
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Settings are the savers' defaults: a profile folder of the run's own, empty.
    const char* tmp = getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/koparu-bench-XXXXXX";
    if (mkdtemp(folder.data()) != nullptr) setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    headless::Options options;
    options.width = screenWidth;
    options.height = screenHeight;
    headless::Start(options);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
#endif
}
