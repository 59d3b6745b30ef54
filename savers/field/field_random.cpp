#include "savers/field/field_random.h"

namespace {
uint32_t randomState = 1;
}

void SeedRandom(uint32_t seed) { randomState = seed; }

int NextRandom() {
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7FFF);
}

void ScatterSpritesFrom(uint32_t tickCount, int32_t seedBase, int32_t magnitude, int32_t* xs, int32_t* ys) {
    uint32_t t = tickCount & 0xFFFF;
    SeedRandom(t + static_cast<uint32_t>(magnitude) + static_cast<uint32_t>(seedBase));
    // 64 bits: |INT32_MIN| and the span stay exact.
    int64_t a = magnitude < 0 ? -static_cast<int64_t>(magnitude) : magnitude;
    int64_t span = a + a / 20;
    int64_t offset = a / 40;
    for (int k = 0; k < kFieldSlots; ++k) {
        int64_t x = NextRandom();
        int64_t y = NextRandom();
        // A zero magnitude leaves no span to spread over: every sprite at the origin.
        xs[k] = static_cast<int32_t>((span > 0 ? x % span : 0) - offset);
        ys[k] = static_cast<int32_t>((span > 0 ? y % span : 0) - offset);
    }
}
