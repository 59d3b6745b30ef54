// The field's pseudo-random generator and the scatter of the sprite positions: pure logic.
#pragma once

#include <cstdint>

constexpr int kFieldSlots = 200;

void SeedRandom(uint32_t seed);
int NextRandom();  // 0 .. 32767

// Fills xs[0..199] and ys[0..199] (sprites 1 to 200): each x, then its y, from the generator
// seeded with the low 16 bits of `tickCount` + magnitude + seedBase.
void ScatterSpritesFrom(uint32_t tickCount, int32_t seedBase, int32_t magnitude, int32_t* xs, int32_t* ys);
