// KOPARU2: one tick onto the saver window at a given point of the cycle: range(0) is the square's
// half-size, range(1) nonzero makes it a clearing tick.
#include <algorithm>

#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "savers/common/frame_rate_overlay.h"
#include "savers/zoom/zoom_state.h"

namespace {

void BM_ZoomTick(benchmark::State& state) {
    HWND window = BenchSaverWindow();
    if (window == nullptr || zoomState.sprite == nullptr || zoomState.canvas == nullptr) {
        state.SkipWithError("no saver window, sprite or canvas");
        return;
    }
    const int32_t halfSize = static_cast<int32_t>(state.range(0));
    const int32_t clear = static_cast<int32_t>(state.range(1));
    // A square a pixel smaller on each side every other tick, as a square that grows changes most
    // of its pixels each tick: one repeated over itself would write nothing.
    int64_t tick = 0;
    for (auto _ : state) {
        zoomState.halfSize = halfSize > 1 ? halfSize - static_cast<int32_t>(tick++ & 1) : halfSize;
        zoomState.clearPending = clear;
        ZoomTick(window);
        DrainMessages();
    }
    const SIZE screen = BitmapSize(zoomState.canvas);
    const int64_t frame = int64_t{screen.cx} * screen.cy * kPixelBytes;
    const int64_t side = 2 * int64_t{halfSize};
    const int64_t square = std::min<int64_t>(side, screen.cx) * std::min<int64_t>(side, screen.cy) * kPixelBytes;
    // The square written, the canvas read and the window written, and on a clearing tick the canvas cleared.
    state.counters["bytes_touched"] = static_cast<double>(square + 2 * frame + (clear ? frame : 0));
}
BENCHMARK(BM_ZoomTick)->Args({1, 0})->Args({1, 1})->Args({960, 0});

// What -fps adds to each frame: the rate's text drawn over the window the tick has just drawn
// (compare BM_ZoomTick/1/0, the same tick without it).
void BM_ZoomTickWithFrameRate(benchmark::State& state) {
    HWND window = BenchSaverWindow();
    if (window == nullptr || zoomState.sprite == nullptr || zoomState.canvas == nullptr) {
        state.SkipWithError("no saver window, sprite or canvas");
        return;
    }
    RECT client{};
    GetClientRect(window, &client);
    for (auto _ : state) {
        zoomState.halfSize = 1;
        zoomState.clearPending = 0;
        ZoomTick(window);
        HDC dc = GetDC(window);
        DrawFrameRateText(dc, client, L"100.0 fps");
        ReleaseDC(window, dc);
        DrainMessages();
    }
}
BENCHMARK(BM_ZoomTickWithFrameRate);

}  // namespace

KOPARU_BENCH_MAIN(1920, 1080)
