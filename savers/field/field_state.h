// KOPARU3's process-wide animation state.
#pragma once

#include <cstdint>

#include "platform/win32.h"
#include "savers/field/field_random.h"

struct FieldState {
    HBITMAP sprite;    // KOPARUDIB
    HBITMAP mask;      // KOPARUMSK: white where the sprite is opaque
    HBITMAP canvas;    // the field, twice the display's width and height
    HBITMAP scratch;   // 256 x 256 work bitmap for compositing
    int32_t spriteX[kFieldSlots];  // sprite k at index k - 1
    int32_t spriteY[kFieldSlots];
    int32_t canvasPending;  // set from creation until the first frame has built the field
    int32_t viewportX;
    int32_t viewportY;
    uint16_t timerStarted;
};

extern FieldState fieldState;

void ScatterSprites(int32_t seedBase, int32_t magnitude);
void DrawMaskedSprite(HDC target, HDC work, HBITMAP sprite, HBITMAP mask, HBITMAP scratch, int32_t x, int32_t y,
                      int32_t width, int32_t height);
void DrawFieldSprite(HDC target, HDC work, int32_t x, int32_t y, int32_t width, int32_t height);
void BuildField(HDC canvasDC, HWND window, int32_t spriteWidth, int32_t spriteHeight);
void DrawFieldFrame(HWND window);
void BounceViewport(BITMAP spriteRecord, RECT clientRect);
