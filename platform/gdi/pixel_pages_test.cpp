// Zeroing pixel pages: the bytes asked for end zero and no others change, whether the pages are
// handed back (few of them in memory) or written and kept (most of them in memory).
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/pixel_pages.h"

namespace {

using platform::gdi::AllocatePixelPages;
using platform::gdi::FreePixelPages;
using platform::gdi::ZeroPixelBytes;

const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
const size_t kPages = 64;

size_t PagesInMemory(uint8_t* block, size_t pages) {
    std::vector<unsigned char> in(pages);
    if (mincore(block, pages * kPage, in.data()) != 0) return SIZE_MAX;
    size_t count = 0;
    for (unsigned char c : in) count += c & 1;
    return count;
}

struct Case {
    const char* name;
    size_t pagesWritten;  // from the first, the rest only read or never touched
    bool readAll;
    size_t from, bytes;  // the range zeroed
    bool pagesKept;      // most pages in memory: the zeroed whole pages stay
};

TEST(PixelPages, ZeroingLeavesTheRangeZeroAndTheRestAsItWas) {
    const Case cases[] = {
        {"written all over, whole block", kPages, false, 0, kPages * kPage, true},
        {"written all over, unaligned middle", kPages, false, 100, 40 * kPage + 7, true},
        {"one page written", 1, false, 0, kPages * kPage, false},
        {"a few pages written, unaligned", 5, false, 3 * kPage - 12, 30 * kPage + 44, false},
        {"written sparsely, read all over", 3, true, 0, kPages * kPage, true},
        {"less than a page", kPages, false, kPage + 8, kPage - 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* block = static_cast<uint8_t*>(AllocatePixelPages(kPages * kPage));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % kPage, 0u);
        std::vector<uint8_t> want(kPages * kPage, 0);
        for (size_t i = 0; i < c.pagesWritten * kPage; ++i) want[i] = block[i] = static_cast<uint8_t>(i * 7 + 1);
        if (c.readAll) {
            volatile uint8_t sum = 0;
            for (size_t i = 0; i < kPages * kPage; i += kPage) sum = static_cast<uint8_t>(sum + block[i]);
        }
        ZeroPixelBytes(block + c.from, c.bytes);
        std::memset(want.data() + c.from, 0, c.bytes);
        // The whole pages inside the range: kept in memory, or handed back (before the bytes are
        // read, which maps them again).
        const size_t firstWhole = (c.from + kPage - 1) / kPage, endWhole = (c.from + c.bytes) / kPage;
        if (endWhole > firstWhole) {
            const size_t in = PagesInMemory(block + firstWhole * kPage, endWhole - firstWhole);
            EXPECT_EQ(in, c.pagesKept ? endWhole - firstWhole : 0u);
        }
        EXPECT_EQ(std::memcmp(block, want.data(), want.size()), 0);
        FreePixelPages(block, kPages * kPage);
    }
}

}  // namespace
