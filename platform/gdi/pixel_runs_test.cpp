// Rows written through runs of one source pixel: each destination pixel shows the source pixel of
// its run, whatever the runs' lengths and wherever they end against the row's end, and nothing past
// the row is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/pixel_runs.h"

namespace {

using platform::gdi::AddPixel;
using platform::gdi::PixelRuns;
using platform::gdi::WriteRuns;

// The source row's colours leave the top byte zero, so a correctly written pixel cannot be
// mistaken for this value.
constexpr uint32_t kGuard = 0xDEADBEEF;

struct Case {
    const char* name;
    std::vector<int32_t> sources;  // each destination pixel's source pixel
};

TEST(PixelRuns, EachPixelShowsItsSourceAndNothingPastTheRowIsWritten) {
    std::vector<int32_t> growth, shrink, mirrored, long_runs;
    // 349 pixels from 82 give runs of four or five, shorter than a store of eight: away from the
    // row's end each store spills into the following runs, which must then write their own pixels
    // over it.
    for (int d = 0; d < 349; ++d) growth.push_back(d * 82 / 349);
    for (int d = 0; d < 40; ++d) shrink.push_back(d * 82 / 40);
    for (int d = 0; d < 100; ++d) mirrored.push_back(81 - d * 82 / 100);
    // Runs of 13 or 14: the first store of eight fits inside the run and the second reaches past
    // it.
    for (int d = 0; d < 1080; ++d) long_runs.push_back(d * 82 / 1080);
    const Case cases[] = {
        {"one pixel", {5}},
        {"a run shorter than a store at the row's end", {1, 1, 2, 2, 2}},
        {"a run exactly a store long", {3, 3, 3, 3, 3, 3, 3, 3}},
        {"a run one past a store", {4, 4, 4, 4, 4, 4, 4, 4, 4}},
        {"runs of one", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"growth", growth},
        {"shrink", shrink},
        {"mirrored", mirrored},
        {"runs longer than a store", long_runs},
    };
    std::vector<uint32_t> line(82);
    // The 82 entries all differ: even the last, 82 * 0x010203 = 0x52A4F6, has no carry between
    // bytes, so a pixel taken from a wrong index shows.
    for (size_t i = 0; i < line.size(); ++i) line[i] = 0x010203u * static_cast<uint32_t>(i + 1);
    for (const Case& c : cases) {
        PixelRuns runs;
        for (int32_t s : c.sources) AddPixel(runs, s);
        const int width = static_cast<int>(c.sources.size());
        // Sixteen guards, two stores' worth, catch a store that begins inside the row and ends
        // beyond it.
        std::vector<uint32_t> out(c.sources.size() + 16, kGuard);
        WriteRuns(runs, line.data(), out.data(), width);
        for (int d = 0; d < width; ++d) {
            ASSERT_EQ(out[static_cast<size_t>(d)], line[static_cast<size_t>(c.sources[static_cast<size_t>(d)])])
                << c.name << ", pixel " << d;
        }
        for (size_t d = static_cast<size_t>(width); d < out.size(); ++d) {
            ASSERT_EQ(out[d], kGuard) << c.name << ": written past the row at " << d;
        }
    }
}

TEST(PixelRuns, NeighboursOfOneSourcePixelMakeOneRun) {
    PixelRuns runs;
    // The last two sevens start a third run, since AddPixel compares only with the latest run.
    for (int32_t s : {7, 7, 7, 8, 7, 7}) AddPixel(runs, s);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].source, 7);
    EXPECT_EQ(runs[0].count, 3);
    EXPECT_EQ(runs[1].source, 8);
    EXPECT_EQ(runs[1].count, 1);
    EXPECT_EQ(runs[2].count, 2);
}

}  // namespace
