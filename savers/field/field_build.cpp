// The field: a black canvas of four screens with the sprites laid on through their mask, built
// once on the first frame.
#include "savers/common/wrapping.h"
#include "savers/field/field_settings.h"
#include "savers/field/field_state.h"

void ScatterSprites(int32_t seedBase, int32_t magnitude) {
    ScatterSpritesFrom(GetTickCount(), seedBase, magnitude, fieldState.spriteX, fieldState.spriteY);
}

void DrawMaskedSprite(HDC target, HDC work, HBITMAP sprite, HBITMAP mask, HBITMAP scratch, int32_t x, int32_t y,
                      int32_t width, int32_t height) {
    if (target == nullptr || work == nullptr) return;
    // scratch = NOT mask
    SelectObject(work, mask);
    HGDIOBJ canvas = SelectObject(target, scratch);
    BitBlt(target, 0, 0, width, height, work, 0, 0, NOTSRCCOPY);
    // scratch = NOT mask AND the canvas under the sprite
    SelectObject(work, canvas);
    BitBlt(target, 0, 0, width, height, work, x, y, SRCAND);
    // canvas under the sprite = mask, then AND the sprite, then OR the kept background
    SelectObject(work, mask);
    SelectObject(target, canvas);
    BitBlt(target, x, y, width, height, work, 0, 0, SRCCOPY);
    SelectObject(work, sprite);
    BitBlt(target, x, y, width, height, work, 0, 0, SRCAND);
    SelectObject(work, scratch);
    BitBlt(target, x, y, width, height, work, 0, 0, SRCPAINT);
}

void DrawFieldSprite(HDC target, HDC work, int32_t x, int32_t y, int32_t width, int32_t height) {
    DrawMaskedSprite(target, work, fieldState.sprite, fieldState.mask, fieldState.scratch, x, y, width, height);
}

void BuildField(HDC canvasDC, HWND window, int32_t spriteWidth, int32_t spriteHeight) {
    fieldState.canvasPending = 0;
    HDC work = CreateCompatibleDC(canvasDC);
    uint32_t seedBase = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)) + saverSettings.spriteCount +
                        saverSettings.speed;
    int32_t width = GetDeviceCaps(canvasDC, HORZRES);
    ScatterSprites(static_cast<int32_t>(seedBase), WrapAdd(width, width));

    HGDIOBJ kept = SelectObject(work, fieldState.sprite);
    if (kept != nullptr) {
        int32_t height = GetDeviceCaps(canvasDC, VERTRES);
        PatBlt(canvasDC, 0, 0, WrapAdd(width, width), WrapAdd(height, height), BLACKNESS);
        for (int k = 1; k <= saverSettings.spriteCount; ++k) {
            DrawFieldSprite(canvasDC, work, fieldState.spriteX[k - 1], fieldState.spriteY[k - 1], spriteWidth,
                            spriteHeight);
        }
    }
    SelectObject(work, kept);
    DeleteDC(work);
}
