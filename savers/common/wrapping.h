// 32-bit signed arithmetic that wraps around instead of overflowing: positions and velocities
// are not limited to any range, so their sums must stay defined.
#pragma once

#include <cstdint>

inline int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
// |INT32_MIN| wraps to INT32_MIN itself.
inline int32_t WrapAbs(int32_t a) { return a < 0 ? WrapNeg(a) : a; }
