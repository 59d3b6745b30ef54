// The buffers of a surface against a model of what it should show: after every commit the buffer
// lent holds exactly what the drawing so far made, and no drawing ever touches a buffer the
// compositor holds, whatever order the compositor gives them back in.
#include "platform/wayland/mirror_buffers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/wayland/bitmap_copy.h"

namespace platform::wayland {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct Fixture {
    std::vector<ShmBuffer*> made;
    std::shared_ptr<MirrorBuffers> surface;
    std::vector<uint32_t> model = std::vector<uint32_t>(kWidth * kHeight, 0u);
    std::mt19937 random{7};
    int awaits = 0;

    Fixture() {
        surface = std::make_shared<MirrorBuffers>(
            kWidth, kHeight,
            [this](int width, int height) {
                std::unique_ptr<ShmBuffer> buffer = ShmBuffer::Unshared(width, height);
                made.push_back(buffer.get());
                return buffer;
            },
            [this] {
                // The compositor gives back the oldest it holds.
                ++awaits;
                for (ShmBuffer* buffer : made) {
                    if (buffer != shown && buffer->Busy()) {
                        buffer->Released();
                        return true;
                    }
                }
                return false;
            });
    }
    ShmBuffer* shown = nullptr;

    PixelView Model() { return PixelView{model.data(), kWidth, kHeight, kWidth}; }
    int Coordinate(int most) { return std::uniform_int_distribution<int>(-8, most + 8)(random); }
    RECT AnyRect() {
        const int x = Coordinate(kWidth), y = Coordinate(kHeight);
        return RECT{x, y, x + std::uniform_int_distribution<int>(0, 30)(random),
                    y + std::uniform_int_distribution<int>(0, 30)(random)};
    }
};

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT Target(const RECT& part, POINT to) {
    return RECT{to.x, to.y, to.x + part.right - part.left, to.y + part.bottom - part.top};
}

// `part` of a `width` x `height` block into the model, its corner at `to`, clipped to both.
void ModelCopy(const std::vector<uint32_t>& from, int width, int height, const RECT& part, POINT to,
               std::vector<uint32_t>& model) {
    for (int y = part.top; y < part.bottom; ++y) {
        for (int x = part.left; x < part.right; ++x) {
            const int tx = to.x + x - part.left, ty = to.y + y - part.top;
            if (x >= 0 && y >= 0 && x < width && y < height && tx >= 0 && ty >= 0 && tx < kWidth && ty < kHeight) {
                model[static_cast<size_t>(ty * kWidth + tx)] = from[static_cast<size_t>(y * width + x)];
            }
        }
    }
}

void ModelFill(PixelView model, RECT r, uint32_t pixel) {
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, model.height); ++y) {
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, model.width); ++x) model.Row(y)[x] = pixel;
    }
}

TEST(MirrorBuffers, EveryCommitShowsAllTheDrawingAndNoHeldBufferIsDrawnInto) {
    Fixture f;
    std::vector<uint32_t> sprite(20 * 20);
    for (size_t i = 0; i < sprite.size(); ++i) sprite[i] = 0x10000u * static_cast<uint32_t>(i) + 5u;
    const PixelView spriteView{sprite.data(), 20, 20, 20};
    auto bitmap = std::make_shared<BitmapCopy>(20, 20);
    bitmap->Upload(spriteView, RECT{0, 0, 20, 20}, POINT{0, 0});
    int commits = 0;
    for (int frame = 0; frame < 400; ++frame) {
        // What the compositor holds now, to be compared after the frame's drawing.
        std::vector<std::pair<ShmBuffer*, std::vector<uint32_t>>> held;
        for (ShmBuffer* buffer : f.made) {
            if (buffer->Busy()) held.emplace_back(buffer, std::vector<uint32_t>(buffer->View().pixels, buffer->View().pixels + kWidth * kHeight));
        }
        const int ops = std::uniform_int_distribution<int>(0, 6)(f.random);
        for (int op = 0; op < ops; ++op) {
            const RECT r = f.AnyRect();
            const POINT to{f.Coordinate(kWidth), f.Coordinate(kHeight)};
            switch (std::uniform_int_distribution<int>(0, 4)(f.random)) {
            case 0: {
                // Any pixel, or one of four equal bytes (black, white), which fills byte by byte.
                const uint32_t pixel = f.random() % 2 == 0 ? f.random() : 0x01010101u * (f.random() & 0xFFu);
                ASSERT_TRUE(f.surface->Fill(r, pixel));
                ModelFill(f.Model(), r, pixel);
                break;
            }
            case 1:
                // A sprite uploaded from the client's pixels.
                ASSERT_TRUE(f.surface->Upload(spriteView, r, to));
                ModelCopy(sprite, 20, 20, r, to, f.model);
                break;
            case 2:
                // The same from the sprite's copy.
                ASSERT_TRUE(f.surface->CopyFrom(*bitmap, Target(r, to), POINT{r.left, r.top}));
                ModelCopy(sprite, 20, 20, r, to, f.model);
                break;
            case 3: {
                // The sprite's rows, each shown on a run of rows, as a stretch that grows shows them.
                std::vector<int32_t> rows;
                for (int y = r.top; y < r.bottom; ++y) {
                    for (int k = std::uniform_int_distribution<int>(1, 4)(f.random); k > 0; --k) rows.push_back(y);
                }
                ASSERT_TRUE(f.surface->UploadRows(spriteView, r.left, r.right, rows.data(), static_cast<int>(rows.size()), to));
                for (size_t i = 0; i < rows.size(); ++i) {
                    ModelCopy(sprite, 20, 20, RECT{r.left, rows[i], r.right, rows[i] + 1},
                              POINT{to.x, to.y + static_cast<int>(i)}, f.model);
                }
                break;
            }
            default:
                // A scroll within the surface, read from what it shows.
                ASSERT_TRUE(f.surface->CopyFrom(*f.surface, Target(r, to), POINT{r.left, r.top}));
                ModelCopy(std::vector<uint32_t>(f.model), kWidth, kHeight, r, to, f.model);
                break;
            }
        }
        // Those given back meanwhile (while every buffer was held) are the surface's to draw in again.
        for (const auto& [buffer, pixels] : held) {
            if (buffer->Busy()) {
                ASSERT_EQ(0, std::memcmp(buffer->View().pixels, pixels.data(), pixels.size() * 4)) << "frame " << frame;
            }
        }
        // Now and then the window is read back, as the client does before drawing in its own pixels.
        if (frame % 7 == 3) {
            std::vector<uint32_t> read(kWidth * kHeight, 1u);
            ASSERT_TRUE(f.surface->ReadBack(PixelView{read.data(), kWidth, kHeight, kWidth}, RECT{0, 0, kWidth, kHeight}));
            ASSERT_EQ(read, f.model) << "frame " << frame;
        }
        ShmBuffer* buffer = nullptr;
        std::vector<RECT> damage;
        if (!f.surface->TakeCommit(buffer, damage)) continue;
        ++commits;
        ASSERT_TRUE(buffer->Busy());
        ASSERT_LE(f.surface->BufferCount(), kMostBuffers);
        ASSERT_EQ(0, std::memcmp(buffer->View().pixels, f.model.data(), f.model.size() * 4)) << "frame " << frame;
        // The compositor lets go of the buffer it showed before, sometimes only later.
        if (f.shown != nullptr && f.random() % 3 != 0) f.shown->Released();
        f.shown = buffer;
    }
    EXPECT_GT(commits, 200);
    EXPECT_GT(f.awaits, 0);
}

TEST(MirrorBuffers, DamageIsEachRectangleDrawnNotTheirBounds) {
    Fixture f;
    ASSERT_TRUE(f.surface->DrawWhole());
    ShmBuffer* buffer = nullptr;
    std::vector<RECT> damage;
    ASSERT_TRUE(f.surface->TakeCommit(buffer, damage));
    ASSERT_EQ(1u, damage.size());
    EXPECT_TRUE(Same(damage[0], RECT{0, 0, kWidth, kHeight}));
    EXPECT_FALSE(f.surface->TakeCommit(buffer, damage)) << "nothing drawn since";
    ASSERT_TRUE(f.surface->Fill(RECT{1, 1, 5, 5}, 7u));
    ASSERT_TRUE(f.surface->Fill(RECT{50, 40, 90, 90}, 7u));  // clipped to the surface
    ASSERT_TRUE(f.surface->TakeCommit(buffer, damage));
    ASSERT_EQ(2u, damage.size());
    EXPECT_TRUE(Same(damage[0], RECT{1, 1, 5, 5}));
    EXPECT_TRUE(Same(damage[1], RECT{50, 40, kWidth, kHeight}));
}

TEST(MirrorBuffers, AForgottenSurfaceDrawsNothing) {
    Fixture f;
    ASSERT_TRUE(f.surface->Fill(RECT{0, 0, 4, 4}, 1u));
    f.surface->Forget();
    EXPECT_FALSE(f.surface->Fill(RECT{0, 0, 4, 4}, 1u));
    EXPECT_EQ(0u, f.surface->BufferCount());
    ShmBuffer* buffer = nullptr;
    std::vector<RECT> damage;
    EXPECT_FALSE(f.surface->TakeCommit(buffer, damage));
}

}  // namespace
}  // namespace platform::wayland
