// The title bar drawn where the compositor draws none: the caption's colour, the title's text, and
// the close box at the right end.
#include <gtest/gtest.h>

#include <set>

#include "platform/wayland/title_bar.h"

namespace {

using platform::wayland::CloseBox;
using platform::wayland::DrawTitleBar;

constexpr int kWidth = 410;
constexpr int kHeight = 18;

std::set<uint32_t> ColoursIn(const std::vector<uint32_t>& bar, const RECT& part) {
    std::set<uint32_t> colours;
    for (LONG y = part.top; y < part.bottom; ++y) {
        for (LONG x = part.left; x < part.right; ++x) colours.insert(bar[static_cast<size_t>(y) * kWidth + x]);
    }
    return colours;
}

TEST(TitleBar, ShowsTheTitleInTheCaptionAndACloseBox) {
    const RECT box = CloseBox(kWidth, kHeight);
    EXPECT_GT(box.left, kWidth / 2);
    EXPECT_LE(box.right, kWidth);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.bottom, kHeight);
    EXPECT_EQ(box.right - box.left, box.bottom - box.top);

    struct Case {
        bool active;
        uint32_t caption;
    };
    for (const Case c : {Case{true, 0x000080}, Case{false, 0x808080}}) {
        const std::vector<uint32_t> bar = DrawTitleBar(u"コパルーの設定", kWidth, kHeight, c.active);
        ASSERT_EQ(bar.size(), static_cast<size_t>(kWidth * kHeight));
        // The title's glyphs, white on the caption, at the left; nothing but caption beyond them.
        EXPECT_EQ(ColoursIn(bar, RECT{0, 0, 150, kHeight}), (std::set<uint32_t>{c.caption, 0xFFFFFF})) << c.active;
        EXPECT_EQ(ColoursIn(bar, RECT{200, 0, box.left, kHeight}), std::set<uint32_t>{c.caption}) << c.active;
        // The close box: the face with a black cross.
        EXPECT_EQ(ColoursIn(bar, box), (std::set<uint32_t>{0xC0C0C0, 0x000000})) << c.active;
    }
}

TEST(TitleBar, AnEmptyTitleIsTheCaptionAloneAndNoSizeIsNoBar) {
    const std::vector<uint32_t> bar = DrawTitleBar(u"", kWidth, kHeight, true);
    EXPECT_EQ(ColoursIn(bar, RECT{0, 0, CloseBox(kWidth, kHeight).left, kHeight}), std::set<uint32_t>{0x000080});
    EXPECT_TRUE(DrawTitleBar(u"x", 0, kHeight, true).empty());
    EXPECT_TRUE(DrawTitleBar(u"x", kWidth, 0, true).empty());
}

}  // namespace
