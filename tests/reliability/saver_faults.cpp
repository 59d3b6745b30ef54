/*
 * Each wrapper consults the switches, updates the counts, and then either returns the system's
 * failure value or passes the call unchanged to its __real_ counterpart. Switches and counts are
 * globals that last from one run to the next, so a test calls Reset first, then sets its faults,
 * runs the saver and reads the counts.
 */
#include "tests/reliability/saver_faults.h"

#include <set>

#include "platform/gdi/gdi_internal.h"

namespace {

// The largest size_t means no limit, which leaves 0 free to mean that every bitmap is refused.
constexpr size_t kNoLimit = static_cast<size_t>(-1);
constexpr DWORD kResourceNameNotFound = 1814;

struct Switches {
    size_t bitmapLimit = kNoLimit;
    bool failTimers = false;
    std::set<std::string> hiddenBitmaps;
};
Switches switches;
faults::Counts counts;

}  // namespace

namespace faults {

void Reset() {
    switches = Switches{};
    counts = Counts{};
}
void FailBitmapsAbove(size_t bytes) { switches.bitmapLimit = bytes; }
void FailTimers() { switches.failTimers = true; }
void HideBitmap(const std::string& name) { switches.hiddenBitmaps.insert(name); }
// Refers to the live counters: a reference kept across Reset reads zeros afterwards.
const Counts& Counted() { return counts; }

}  // namespace faults

// The linker sends every call of these from outside the platform library here (--wrap).
extern "C" {
HBITMAP __real_CreateCompatibleBitmap(HDC dc, int width, int height);
UINT_PTR __real_SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL __real_KillTimer(HWND hwnd, UINT_PTR id);
HBITMAP __real_LoadBitmapA(HINSTANCE instance, LPCSTR name);
BOOL __real_DeleteObject(HGDIOBJ object);
BOOL __real_PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL __real_BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL __real_StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                       int srcHeight, DWORD rop);
BOOL __real_GetCursorPos(LPPOINT point);

HBITMAP __wrap_CreateCompatibleBitmap(HDC dc, int width, int height) {
    // Zero or negative sizes go to the real call, whatever the limit; cast to size_t, a negative
    // one would become huge.
    if (switches.bitmapLimit != kNoLimit && width > 0 && height > 0) {
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        // The limit itself still passes: 320 by 240 takes 307200 bytes, refused at a limit of
        // 307199 but not at 307200.
        if (switches.bitmapLimit == 0 || bytes > switches.bitmapLimit) {
            ++counts.bitmapsRefused;
            return nullptr;
        }
    }
    return __real_CreateCompatibleBitmap(dc, width, height);
}

UINT_PTR __wrap_SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (switches.failTimers) {
        ++counts.timersRefused;
        return 0;
    }
    return __real_SetTimer(hwnd, id, elapse, proc);
}

BOOL __wrap_KillTimer(HWND hwnd, UINT_PTR id) {
    // Counted before the real call, so attempts that fail count too.
    ++counts.killTimers;
    return __real_KillTimer(hwnd, id);
}

HBITMAP __wrap_LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    // The name may be an integer id packed into the pointer. That has to be ruled out before the
    // set lookup, which reads it as a string.
    if (name && !IS_INTRESOURCE(name) && switches.hiddenBitmaps.count(name)) {
        ++counts.bitmapLoadsRefused;
        SetLastError(kResourceNameNotFound);
        return nullptr;
    }
    return __real_LoadBitmapA(instance, name);
}

BOOL __wrap_DeleteObject(HGDIOBJ object) {
    // Only counted; the null still goes on to the real call.
    if (!object) ++counts.nullDeletes;
    return __real_DeleteObject(object);
}

BOOL __wrap_PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    ++counts.patBlts;
    return __real_PatBlt(dc, x, y, width, height, rop);
}

BOOL __wrap_BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    ++counts.blits;
    // A copy to a window counts in both totals, a copy between memory contexts in `blits` alone.
    if (platform::gdi::WindowOfDC(dst)) ++counts.windowBlits;
    return __real_BitBlt(dst, x, y, width, height, src, srcX, srcY, rop);
}

BOOL __wrap_StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                       int srcHeight, DWORD rop) {
    ++counts.stretchBlts;
    return __real_StretchBlt(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
}

BOOL __wrap_GetCursorPos(LPPOINT point) {
    ++counts.cursorReads;
    return __real_GetCursorPos(point);
}
}
