// KOPARU3: the field's build, one masked composite, and one frame onto the saver window.
#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "savers/field/field_settings.h"
#include "savers/field/field_state.h"

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// The four bitmaps the saver window creates, made here without a window.
struct FieldBitmaps {
    OwnedBitmap sprite{LoadProgramBitmap("KOPARUDIB")};
    OwnedBitmap mask{LoadProgramBitmap("KOPARUMSK")};
    OwnedBitmap canvas{CreateScreenBitmap(2 * kScreenWidth, 2 * kScreenHeight)};
    OwnedBitmap scratch{CreateScreenBitmap(256, 256)};
    FieldBitmaps() {
        fieldState.sprite = sprite.get();
        fieldState.mask = mask.get();
        fieldState.canvas = canvas.get();
        fieldState.scratch = scratch.get();
    }
    ~FieldBitmaps() { fieldState = FieldState{}; }
    bool ok() const { return sprite.get() && mask.get() && canvas.get() && scratch.get(); }
};

// The whole build: the canvas of four screens cleared and range(0) sprites laid on through the mask.
void BM_BuildField(benchmark::State& state) {
    FieldBitmaps bitmaps;
    MemoryDC canvasDC(bitmaps.canvas.get());
    if (!bitmaps.ok() || !canvasDC.ok()) {
        state.SkipWithError("no field bitmaps");
        return;
    }
    const SIZE sprite = BitmapSize(bitmaps.sprite.get());
    saverSettings.spriteCount = static_cast<uint16_t>(state.range(0));
    for (auto _ : state) BuildField(canvasDC.get(), nullptr, sprite.cx, sprite.cy);
    // The clear writes the canvas; each composite reads and writes five sprite-sized rectangles.
    const int64_t composite = 5 * 2 * int64_t{sprite.cx} * sprite.cy * kPixelBytes;
    state.counters["bytes_touched"] = static_cast<double>(4 * int64_t{kScreenWidth} * kScreenHeight * kPixelBytes +
                                                          state.range(0) * composite);
}
BENCHMARK(BM_BuildField)->Arg(200);

// One sprite through its mask, well inside the canvas: five BitBlts with their selections.
void BM_DrawMaskedSprite(benchmark::State& state) {
    FieldBitmaps bitmaps;
    MemoryDC canvasDC(bitmaps.canvas.get());
    HDC work = CreateCompatibleDC(canvasDC.get());
    HGDIOBJ kept = work ? SelectObject(work, bitmaps.sprite.get()) : nullptr;
    if (!bitmaps.ok() || !canvasDC.ok() || kept == nullptr) {
        state.SkipWithError("no field bitmaps");
    } else {
        const SIZE sprite = BitmapSize(bitmaps.sprite.get());
        for (auto _ : state) {
            DrawMaskedSprite(canvasDC.get(), work, bitmaps.sprite.get(), bitmaps.mask.get(), bitmaps.scratch.get(),
                             kScreenWidth, kScreenHeight, sprite.cx, sprite.cy);
        }
        state.counters["bytes_touched"] = static_cast<double>(5 * 2 * int64_t{sprite.cx} * sprite.cy * kPixelBytes);
        SelectObject(work, kept);
    }
    if (work) DeleteDC(work);
}
BENCHMARK(BM_DrawMaskedSprite);

// One frame of the running saver: the viewport steps and the screen-sized part of the canvas
// under it is copied onto the window.
void BM_DrawFieldFrame(benchmark::State& state) {
    HWND window = BenchSaverWindow();
    if (window == nullptr) {
        state.SkipWithError("no saver window");
        return;
    }
    DrawFieldFrame(window);  // the first frame builds the field
    DrainMessages();
    RECT client{};
    GetClientRect(window, &client);
    for (auto _ : state) {
        DrawFieldFrame(window);
        DrainMessages();
    }
    const int64_t frame = int64_t{client.right} * client.bottom * kPixelBytes;
    state.counters["bytes_touched"] = static_cast<double>(2 * frame);  // canvas read, window written
    state.SetBytesProcessed(state.iterations() * frame);
}
BENCHMARK(BM_DrawFieldFrame);

}  // namespace

KOPARU_BENCH_MAIN(kScreenWidth, kScreenHeight)
