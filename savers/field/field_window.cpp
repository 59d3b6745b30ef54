// KOPARU3's saver window: a display-sized viewport sliding over the field.
#include "savers/common/saver_common.h"
#include "savers/common/wrapping.h"
#include "savers/field/field_settings.h"
#include "savers/field/field_state.h"
#include "savers/field/field_viewport.h"
#include "shell/shell.h"

// Shows a window-sized part of a canvas twice as wide and high as the display, and shifts that
// part on each timer message. CreateField sets up the bitmaps, the start position and the timer;
// DrawFieldFrame then has BuildField work on the canvas while canvasPending is set, moves the
// viewport and copies it to the window. The position lives in fieldState but the velocity in
// saverSettings, so BounceViewport updates both.
FieldState fieldState;

namespace {

void CreateField(HWND window) {
    fieldState.canvasPending = 1;
    LoadShellStrings();
    ReadSaverSettings();
    fieldState.sprite = LoadBitmapA(shellState.instance, "KOPARUDIB");
    fieldState.mask = LoadBitmapA(shellState.instance, "KOPARUMSK");

    HDC dc = GetDC(window);
    int32_t width = GetDeviceCaps(dc, HORZRES);
    int32_t height = GetDeviceCaps(dc, VERTRES);
    // A 640 x 480 display gives a 1280 x 960 canvas. The window's DC is used because a bitmap
    // compatible with a fresh memory DC would be monochrome.
    fieldState.canvas = CreateCompatibleBitmap(dc, WrapAdd(width, width), WrapAdd(height, height));
    fieldState.scratch = CreateCompatibleBitmap(dc, 256, 256);
    ReleaseDC(window, dc);

    // The view starts one display in from the left and top, (640, 480) in that example.
    fieldState.viewportX = width;
    fieldState.viewportY = height;
    fieldState.timerStarted = static_cast<uint16_t>(SetTimer(window, kFrameTimerId, saverSettings.speed, nullptr));
}

// The handles are deleted but not reset, so CreateField must run before another frame is drawn.
void ReleaseField(HWND window) {
    HBITMAP bitmaps[] = {fieldState.sprite, fieldState.canvas, fieldState.scratch, fieldState.mask};
    for (HBITMAP bitmap : bitmaps) {
        if (bitmap != nullptr) DeleteObject(bitmap);
    }
    if (fieldState.timerStarted != 0) KillTimer(window, kFrameTimerId);
}

}  // namespace

void BounceViewport(BITMAP spriteRecord, RECT clientRect) {
    ViewportMotion motion{fieldState.viewportX, fieldState.viewportY, saverSettings.velocityX,
                          saverSettings.velocityY};
    // The origin moves against the velocity: x = 640 with velocityX = 3 goes to 637. A turned
    // velocity has to be written back below, or the next tick would carry on past the bound.
    StepViewport(motion, spriteRecord.bmWidth, spriteRecord.bmHeight, clientRect.right, clientRect.bottom);
    fieldState.viewportX = motion.x;
    fieldState.viewportY = motion.y;
    saverSettings.velocityX = motion.velocityX;
    saverSettings.velocityY = motion.velocityY;
}

void DrawFieldFrame(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    BITMAP spriteRecord{};  // stays 0 x 0 when the sprite is missing
    GetObjectA(fieldState.sprite, sizeof spriteRecord, &spriteRecord);

    HDC windowDC = GetDC(window);
    HDC memory = CreateCompatibleDC(windowDC);
    ReleaseDC(window, windowDC);
    HGDIOBJ kept = SelectObject(memory, fieldState.canvas);
    // Needs the canvas selected into memory, and comes before the blit so that the first frame has
    // a field to show.
    if (fieldState.canvasPending) BuildField(memory, window, spriteRecord.bmWidth, spriteRecord.bmHeight);
    BounceViewport(spriteRecord, client);

    windowDC = GetDC(window);
    BitBlt(windowDC, client.left, client.top, client.right - client.left, client.bottom - client.top, memory,
           fieldState.viewportX, fieldState.viewportY, SRCCOPY);
    ReleaseDC(window, windowDC);
    // A bitmap still selected into a DC cannot be deleted, so the canvas is taken out for
    // ReleaseField's sake.
    SelectObject(memory, kept);
    DeleteDC(memory);
}

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        CreateField(window);
        break;
    case WM_DESTROY:
        ReleaseField(window);
        break;
    case WM_DISPLAYCHANGE:
        // A screen of a new size: a new field of four such screens, built on the next frame.
        ReleaseField(window);
        CreateField(window);
        break;
    case WM_ERASEBKGND:
        FillClientBlack(window, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_TIMER:
        DrawFieldFrame(window);
        break;
    }
    return ShellDefWindowProc(window, message, wParam, lParam);
}
