// KOPARUII's saver window: one sprite moving straight across the screen, bouncing at the edges.
#include "savers/bouncer/bouncer_motion.h"
#include "savers/bouncer/bouncer_settings.h"
#include "savers/bouncer/bouncer_state.h"
#include "savers/common/saver_common.h"
#include "shell/shell.h"

BouncerState bouncerState;

// The position advances on every tick, even when there is no sprite to draw.
void BouncerTick(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    BITMAP bm{};  // 0 x 0 when the sprite is missing
    GetObjectA(bouncerState.sprite, sizeof bm, &bm);

    BouncerMotion motion{bouncerState.posX, bouncerState.posY, saverSettings.velocityX, saverSettings.velocityY};
    StepBouncer(motion, bm.bmWidth, bm.bmHeight, client.right, client.bottom);
    // Needs the position before the move, so it must run before posX and posY are overwritten
    // below.
    TrailStrips trail =
        ComputeTrail(bouncerState.posX, bouncerState.posY, motion.x, motion.y, bm.bmWidth, bm.bmHeight);
    bouncerState.posX = motion.x;
    bouncerState.posY = motion.y;
    // The next tick takes its velocity from saverSettings, so a turn at an edge is lost unless it
    // is stored back here.
    saverSettings.velocityX = motion.velocityX;
    saverSettings.velocityY = motion.velocityY;

    HDC windowDC = GetDC(hwnd);
    HDC memory = CreateCompatibleDC(windowDC);
    HGDIOBJ previous = SelectObject(memory, bouncerState.sprite);
    // Selecting a null bitmap fails and returns null, which skips the drawing.
    if (previous != nullptr) {
        BitBlt(windowDC, bouncerState.posX, bouncerState.posY, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a DC, so it is released here for
        // StopBouncer's DeleteObject.
        SelectObject(memory, previous);
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        // The strips lie outside the new sprite rectangle, so painting them after the sprite does
        // not touch it.
        FillRect(windowDC, &trail.columns, black);
        FillRect(windowDC, &trail.rows, black);
    }
    DeleteDC(memory);
    ReleaseDC(hwnd, windowDC);
}

// The settings are read before the timer and the position are set, because both take their values
// from them.
void StartBouncer(HWND hwnd) {
    LoadShellStrings();
    ReadSaverSettings();
    bouncerState.sprite = LoadBitmapA(shellState.instance, "KOPARUDIB");
    bouncerState.timerStarted = static_cast<uint16_t>(SetTimer(hwnd, kFrameTimerId, saverSettings.speed, nullptr));
    bouncerState.posY = saverSettings.startY;
    bouncerState.posX = saverSettings.startX;
}

// The handles stay in bouncerState afterwards, so another call is valid only once StartBouncer has
// replaced them.
void StopBouncer(HWND hwnd) {
    if (bouncerState.sprite != nullptr) DeleteObject(bouncerState.sprite);
    if (bouncerState.timerStarted != 0) KillTimer(hwnd, kFrameTimerId);
}

// Messages handled with break still go on to ShellDefWindowProc; only the background erase ends
// here.
LRESULT CALLBACK SaverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        StartBouncer(hwnd);
        break;
    case WM_DESTROY:
        StopBouncer(hwnd);
        break;
    case WM_DISPLAYCHANGE:
        // A screen of a new size: the sprite sets out again from its starting place.
        StopBouncer(hwnd);
        StartBouncer(hwnd);
        break;
    case WM_ERASEBKGND:
        FillClientBlack(hwnd, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_TIMER:
        BouncerTick(hwnd);
        break;
    }
    return ShellDefWindowProc(hwnd, message, wParam, lParam);
}
