// KOPARU2's saver window: the sprite stretched into a square growing from the screen's centre.
#include "savers/common/saver_common.h"
#include "savers/zoom/zoom_cycle.h"
#include "savers/zoom/zoom_settings.h"
#include "savers/zoom/zoom_state.h"
#include "shell/shell.h"

// Draws each timer tick's square into a canvas that persists between ticks, then copies the canvas
// to the window. StartZoom loads the settings, creates the bitmaps and starts the timer; ZoomTick
// takes its geometry from StepZoom, which also advances the state kept in zoomState; StopZoom
// releases what StartZoom made. A display change runs the stop and the start in that order, so the
// canvas matches the new size.
ZoomState zoomState;

void ZoomTick(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    BITMAP bm{};
    GetObjectA(zoomState.sprite, sizeof bm, &bm);

    HDC windowDC = GetDC(hwnd);
    HDC canvasDC = CreateCompatibleDC(windowDC);
    ReleaseDC(hwnd, windowDC);
    HGDIOBJ oldCanvas = SelectObject(canvasDC, zoomState.canvas);

    // A memory DC reports the resolution of the display it is compatible with, not the size of the
    // selected bitmap. The cycle advances even when no sprite can be drawn.
    ZoomFrame frame = StepZoom(zoomState.halfSize, zoomState.clearPending, GetDeviceCaps(canvasDC, HORZRES),
                               GetDeviceCaps(canvasDC, VERTRES));
    if (frame.clear) {
        // The clear happens only when the sprite can be selected.
        HDC scratchDC = CreateCompatibleDC(canvasDC);
        HGDIOBJ previous = SelectObject(scratchDC, zoomState.sprite);
        if (previous != nullptr) {
            PatBlt(canvasDC, 0, 0, GetDeviceCaps(canvasDC, HORZRES), GetDeviceCaps(canvasDC, VERTRES), BLACKNESS);
        }
        SelectObject(scratchDC, previous);
        DeleteDC(scratchDC);
    }
    HDC spriteDC = CreateCompatibleDC(canvasDC);
    HGDIOBJ previous = SelectObject(spriteDC, zoomState.sprite);
    // Selecting a null or unusable bitmap returns null, and the canvas then keeps its previous
    // content.
    if (previous != nullptr) {
        // On a landscape screen the square outgrows the height: at 640 x 480 the last one has top
        // -80 and side 640, and GDI clips the overhang.
        StretchBlt(canvasDC, frame.left, frame.top, frame.width, frame.height, spriteDC, 0, 0, bm.bmWidth,
                   bm.bmHeight, SRCCOPY);
    }
    SelectObject(spriteDC, previous);
    DeleteDC(spriteDC);

    windowDC = GetDC(hwnd);
    BitBlt(windowDC, client.left, client.top, client.right - client.left, client.bottom - client.top, canvasDC, 0, 0,
           SRCCOPY);
    ReleaseDC(hwnd, windowDC);
    // Frees the canvas from the DC so that StopZoom can delete it.
    SelectObject(canvasDC, oldCanvas);
    DeleteDC(canvasDC);
}

void StartZoom(HWND hwnd) {
    zoomState.clearPending = 1;
    LoadShellStrings();
    ReadSaverSettings();
    zoomState.sprite = LoadBitmapA(shellState.instance, "KOPARUDIB");
    HDC dc = GetDC(hwnd);
    zoomState.canvas = CreateCompatibleBitmap(dc, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
    ReleaseDC(hwnd, dc);
    zoomState.timerStarted = static_cast<uint16_t>(SetTimer(hwnd, kFrameTimerId, saverSettings.speed, nullptr));
    // Setting this after the timer has started is fine, because WM_TIMER arrives only through the
    // message loop, once this function has returned.
    zoomState.halfSize = 1;
}

// The handles keep their old values, so StartZoom must follow before the next tick.
void StopZoom(HWND hwnd) {
    if (zoomState.sprite != nullptr) DeleteObject(zoomState.sprite);
    if (zoomState.canvas != nullptr) DeleteObject(zoomState.canvas);
    if (zoomState.timerStarted != 0) KillTimer(hwnd, kFrameTimerId);
}

LRESULT CALLBACK SaverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        StartZoom(hwnd);
        break;
    case WM_DESTROY:
        StopZoom(hwnd);
        break;
    case WM_DISPLAYCHANGE:
        // A screen of a new size: the growth starts again on a canvas of that size.
        StopZoom(hwnd);
        StartZoom(hwnd);
        break;
    case WM_ERASEBKGND:
        FillClientBlack(hwnd, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_TIMER:
        ZoomTick(hwnd);
        break;
    }
    return ShellDefWindowProc(hwnd, message, wParam, lParam);
}
