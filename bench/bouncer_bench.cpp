// KOPARUII: one tick onto the saver window, the sprite drawn at its new place and its trail painted.
#include <cstdlib>

#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "savers/bouncer/bouncer_settings.h"
#include "savers/bouncer/bouncer_state.h"

namespace {

void BM_BouncerTick(benchmark::State& state) {
    HWND window = BenchSaverWindow();
    if (window == nullptr || bouncerState.sprite == nullptr) {
        state.SkipWithError("no saver window or sprite");
        return;
    }
    const SIZE sprite = BitmapSize(bouncerState.sprite);
    for (auto _ : state) {
        BouncerTick(window);
        DrainMessages();
    }
    // The sprite read and written, and the two strips of its old place written.
    const int64_t strips = std::abs(int64_t{saverSettings.velocityX}) * sprite.cy +
                           std::abs(int64_t{saverSettings.velocityY}) * sprite.cx;
    state.counters["bytes_touched"] = static_cast<double>((2 * int64_t{sprite.cx} * sprite.cy + strips) * kPixelBytes);
}
BENCHMARK(BM_BouncerTick);

}  // namespace

KOPARU_BENCH_MAIN(1920, 1080)
