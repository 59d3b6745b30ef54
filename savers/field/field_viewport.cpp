#include "savers/field/field_viewport.h"

#include "savers/common/wrapping.h"

void StepViewport(ViewportMotion& m, int32_t spriteWidth, int32_t spriteHeight, int32_t right, int32_t bottom) {
    int32_t nx = WrapSub(m.x, m.velocityX);
    int32_t ny = WrapSub(m.y, m.velocityY);
    // The vertical axis first; on each axis the upper test wins when both hold.
    if (ny < spriteHeight) m.velocityY = WrapNeg(WrapAbs(m.velocityY));
    m.y = ny;
    if (ny > bottom) m.velocityY = WrapAbs(m.velocityY);
    if (nx < spriteWidth) m.velocityX = WrapNeg(WrapAbs(m.velocityX));
    m.x = nx;
    if (nx > right) m.velocityX = WrapAbs(m.velocityX);
}
