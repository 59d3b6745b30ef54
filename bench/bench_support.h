// What every benchmark program shares: Google Benchmark natively and its stand-in on Windows,
// memory device contexts over screen-compatible bitmaps, the program's bitmap resources, and a
// main that brings the platform up first.
#pragma once

#include <cstdint>

#include "platform/win32.h"

#ifdef _WIN32
#include "bench/mini_benchmark.h"
#else
#include <benchmark/benchmark.h>
#endif

constexpr int64_t kPixelBytes = 4;  // 32-bit XRGB surfaces on both platforms

// A bitmap compatible with the screen, as the savers create theirs; null on failure.
HBITMAP CreateScreenBitmap(int width, int height);

// A memory device context with one bitmap selected for its lifetime.
class MemoryDC {
public:
    explicit MemoryDC(HBITMAP bitmap);
    ~MemoryDC();
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC get() const { return dc_; }
    bool ok() const { return dc_ != nullptr && kept_ != nullptr; }

private:
    HDC dc_;
    HGDIOBJ kept_;
};

// A bitmap that is deleted when it goes out of scope.
class OwnedBitmap {
public:
    explicit OwnedBitmap(HBITMAP bitmap) : bitmap_(bitmap) {}
    ~OwnedBitmap();
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
    HBITMAP get() const { return bitmap_; }

private:
    HBITMAP bitmap_;
};

// A bitmap resource of this program ("KOPARUDIB", "KOPARUMSK").
HBITMAP LoadProgramBitmap(const char* name);

// Width and height of a bitmap; 0 x 0 when it is not one.
SIZE BitmapSize(HBITMAP bitmap);

// Natively the headless back end is started with a screen of the given size before any benchmark
// runs; on Windows the screen is the real one (the scripts run Wine on a display of that size).
int RunBenchmarks(int argc, char** argv, int screenWidth, int screenHeight);
#define KOPARU_BENCH_MAIN(screenWidth, screenHeight) \
    int main(int argc, char** argv) { return RunBenchmarks(argc, argv, screenWidth, screenHeight); }
