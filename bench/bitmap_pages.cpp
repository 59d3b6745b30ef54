// What a one-colour bitmap costs in resident memory: a black bitmap four 3840 x 2160 screens large
// (7680 x 4320, 133 MB of pixels) is made, read, filled black, then has a figure of 82 x 103 pixels
// drawn on it, then is filled black again. Resident memory (Rss) is read after each step, and
// the figure's growth is set against the pages its rows lie in. Prints every figure next to its
// target; exits nonzero only when a step failed or a pixel read back differs from what was drawn.
//   bitmap_pages
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "bench/resident_memory.h"
#include "platform/headless/headless.h"
#include "platform/win32.h"

namespace {

constexpr int kWidth = 2 * 3840, kHeight = 2 * 2160;
constexpr int kFigureWidth = 82, kFigureHeight = 103;
constexpr int kFigureX = 3001, kFigureY = 2002;
constexpr long kPage = 4096;

// The pages of a row-major 32-bit bitmap that a rectangle's pixels lie in, counted as if the
// bitmap began on a page boundary.
long PagesOf(int x, int y, int width, int height) {
    std::set<long> pages;
    for (int row = y; row < y + height; ++row) {
        const long first = (static_cast<long>(row) * kWidth + x) * 4;
        for (long byte = first / kPage * kPage; byte < first + width * 4L; byte += kPage) pages.insert(byte / kPage);
    }
    return static_cast<long>(pages.size());
}

uint32_t FigurePixel(int x, int y) { return (static_cast<uint32_t>(x * 37 + y * 101) * 2654435761u >> 8) & 0xFFFFFF; }

bool Check(bool ok, const char* what) {
    if (!ok) std::printf("FAILED: %s\n", what);
    return ok;
}

}  // namespace

int main() {
    headless::Options options;
    options.width = 3840;
    options.height = 2160;
    headless::Start(options);

    std::vector<uint32_t> figureBits(static_cast<size_t>(kFigureWidth) * kFigureHeight);
    for (int y = 0; y < kFigureHeight; ++y) {
        for (int x = 0; x < kFigureWidth; ++x) figureBits[static_cast<size_t>(y) * kFigureWidth + x] = FigurePixel(x, y);
    }
    HBITMAP figure = CreateBitmap(kFigureWidth, kFigureHeight, 1, 32, figureBits.data());
    HDC screen = GetDC(nullptr);
    HDC figureDC = CreateCompatibleDC(screen);
    HDC fieldDC = CreateCompatibleDC(screen);
    bool ok = Check(figure && screen && figureDC && fieldDC, "the figure and its DCs");
    SelectObject(figureDC, figure);

    const long start = ResidentKilobytes();
    HBITMAP field = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ok = Check(field != nullptr, "the large bitmap") && ok;
    SelectObject(fieldDC, field);
    const long made = ResidentKilobytes();

    // Reads of a bitmap no one drew on: every pixel black, at no cost.
    bool black = true;
    for (int y = 0; y < kHeight; y += 7) {
        for (int x = 0; x < kWidth; x += 1021) black = black && GetPixel(fieldDC, x, y) == RGB(0, 0, 0);
    }
    ok = Check(black, "a new bitmap reads black") && ok;
    const long read = ResidentKilobytes();

    // A fill may wait until the bitmap is next used: a read makes it.
    PatBlt(fieldDC, 0, 0, kWidth, kHeight, BLACKNESS);
    ok = Check(GetPixel(fieldDC, kWidth - 1, kHeight - 1) == RGB(0, 0, 0), "black after the fill") && ok;
    const long filled = ResidentKilobytes();

    BitBlt(fieldDC, kFigureX, kFigureY, kFigureWidth, kFigureHeight, figureDC, 0, 0, SRCCOPY);
    const long drawn = ResidentKilobytes();
    bool exact = true;
    for (int y = -1; y <= kFigureHeight; ++y) {
        for (int x = -1; x <= kFigureWidth; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < kFigureWidth && y < kFigureHeight;
            const uint32_t want = inside ? FigurePixel(x, y) : 0;
            const COLORREF got = GetPixel(fieldDC, kFigureX + x, kFigureY + y);
            exact = exact && got == RGB(want >> 16, (want >> 8) & 0xFF, want & 0xFF);
        }
    }
    ok = Check(exact, "the figure reads back as drawn, black around it") && ok;

    PatBlt(fieldDC, 0, 0, kWidth, kHeight, BLACKNESS);
    ok = Check(GetPixel(fieldDC, kFigureX + 5, kFigureY + 5) == RGB(0, 0, 0), "black again after the fill") && ok;
    const long cleared = ResidentKilobytes();

    const long figurePages = PagesOf(kFigureX, kFigureY, kFigureWidth, kFigureHeight);
    std::printf("A black %d x %d bitmap (%.1f MB of pixels), resident memory above the start:\n", kWidth, kHeight,
                static_cast<double>(kWidth) * kHeight * 4 / 1e6);
    std::printf("  made:                %8ld kB   target < 1024 kB  %s\n", made - start,
                made - start < 1024 ? "met" : "MISSED");
    std::printf("  read all over:       %8ld kB   target < 1024 kB  %s\n", read - start,
                read - start < 1024 ? "met" : "MISSED");
    std::printf("  filled black:        %8ld kB   target < 1024 kB  %s\n", filled - start,
                filled - start < 1024 ? "met" : "MISSED");
    const long figureKb = figurePages * kPage / 1024;
    std::printf("  a figure drawn:      %8ld kB   its rows lie in %ld pages, %ld kB: target <= 1.25 x  %s\n",
                drawn - filled, figurePages, figureKb, drawn - filled <= figureKb * 5 / 4 ? "met" : "MISSED");
    std::printf("  filled black again:  %8ld kB   target < 1024 kB  %s\n", cleared - start,
                cleared - start < 1024 ? "met" : "MISSED");

    DeleteDC(fieldDC);
    DeleteDC(figureDC);
    DeleteObject(field);
    DeleteObject(figure);
    ReleaseDC(nullptr, screen);
    return ok ? 0 : 1;
}
