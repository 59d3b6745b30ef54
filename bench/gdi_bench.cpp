// The raw drawing operations the savers are made of, against memcpy of the same bytes: a whole
// screen copied between memory device contexts, and the sprite stretched into KOPARU2's largest
// square on a 1920 x 1080 canvas.
#include <cstring>
#include <vector>

#include "bench/bench_support.h"

namespace {

// The yardstick: memcpy of a whole XRGB screen between two buffers that have been touched.
void BM_Memcpy(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0) * state.range(1) * kPixelBytes);
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(to.data());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Memcpy)->Args({1920, 1080})->Args({3840, 2160});

// BitBlt SRCCOPY of a whole screen from one memory device context to another.
void BM_BitBltScreen(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    OwnedBitmap source(CreateScreenBitmap(width, height)), target(CreateScreenBitmap(width, height));
    MemoryDC from(source.get()), to(target.get());
    if (!from.ok() || !to.ok()) {
        state.SkipWithError("no memory device contexts of that size");
        return;
    }
    PatBlt(from.get(), 0, 0, width, height, WHITENESS);
    for (auto _ : state) {
        if (!BitBlt(to.get(), 0, 0, width, height, from.get(), 0, 0, SRCCOPY)) {
            state.SkipWithError("BitBlt failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * width * height * kPixelBytes);
}
BENCHMARK(BM_BitBltScreen)->Args({1920, 1080})->Args({3840, 2160});

// KOPARU2's largest square on a 1920 x 1080 screen: half-size 960 around (960, 540), so the
// 1920 x 1920 square starts at (0, -420) and every canvas pixel is written once.
void BM_StretchSpriteLargestSquare(benchmark::State& state) {
    constexpr int kWidth = 1920, kHeight = 1080, kHalf = kWidth / 2;
    OwnedBitmap sprite(LoadProgramBitmap("KOPARUDIB")), canvas(CreateScreenBitmap(kWidth, kHeight));
    const SIZE spriteSize = BitmapSize(sprite.get());
    MemoryDC spriteDC(sprite.get()), canvasDC(canvas.get());
    if (!spriteDC.ok() || !canvasDC.ok()) {
        state.SkipWithError("no sprite or canvas");
        return;
    }
    // Every other call a square a pixel smaller on each side, which changes most pixels: a stretch
    // repeated over itself would write nothing. A read of a pixel makes each one.
    int64_t call = 0;
    for (auto _ : state) {
        const int half = kHalf - static_cast<int>(call++ & 1);
        if (!StretchBlt(canvasDC.get(), kWidth / 2 - half, kHeight / 2 - half, 2 * half, 2 * half, spriteDC.get(), 0,
                        0, spriteSize.cx, spriteSize.cy, SRCCOPY)) {
            state.SkipWithError("StretchBlt failed");
            break;
        }
        benchmark::DoNotOptimize(GetPixel(canvasDC.get(), kWidth / 2, kHeight / 2));
    }
    // The destination bytes written: the part of the square that lies on the canvas.
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * kPixelBytes);
}
BENCHMARK(BM_StretchSpriteLargestSquare);

}  // namespace

KOPARU_BENCH_MAIN(3840, 2160)
