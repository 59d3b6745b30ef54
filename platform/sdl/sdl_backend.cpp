#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <time.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/display/batched_wait.h"
#include "platform/display/copy_stats.h"
#include "platform/display/held_drawing_wake.h"
#include "platform/display/pointer_tracker.h"
#include "platform/display/pump_schedule.h"
#include "platform/display/refresh_schedule.h"
#include "platform/display/vblank_lock.h"
#include "platform/sdl/end_signals.h"
#include "platform/sdl/sdl_host_windows.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/sdl_x11_bridge.h"
#include "platform/x11/x11_dpi.h"
#include "platform/x11/x11_mirrors.h"
#include "platform/x11/x11_vblank_watch.h"
#include "platform/x11/xscreensaver_window.h"

namespace platform::sdl {

namespace {

class SdlBackend final : public Backend {
public:
    // At the process's end. SDL_Quit is not called: before it closes its X connections SDL puts
    // back Xlib's default error handler, and an error still queued there (SDL's wake-up event
    // sent to a window just destroyed) would then be printed and end the process with 1.
    ~SdlBackend() override {
        if (videoAsked_ && videoReady_) windows_.DestroyAll();
        x11::CloseMirrors();
        x11::StopWatchingVblanks();
        display::PrintCopyStatsIfAsked();
    }

    SIZE ScreenSize() override { return Video() ? DisplaySize() : SIZE{0, 0}; }

    // Asked at every GetDC and window rectangle: the driver, and so the answer, stay once video is up.
    int InterfaceScale() override {
        if (!Video()) return 1;
        if (interfaceScale_ == 0) interfaceScale_ = OnX11() ? x11::X11InterfaceScale() : 1;
        return interfaceScale_;
    }

    uint64_t Now() override { return NowUs() / 1000u; }

    bool WaitInput(uint64_t deadline, InputEvent& out) override {
        // Video first: a signal from then on wakes SDL's wait, one before it is seen here.
        const bool video = Video();
        if (!video || windows_.Empty()) {
            // With no window nothing can send input: only the deadline or a signal ends the wait.
            return SleepUntil(deadline, out);
        }
        SDL_Event event;
        for (;;) {
            if (TakeEndRequest(out)) return true;
            // One look at the clock serves the pass, unless a pump took its time.
            uint64_t nowUs = NowUs();
            if (PumpIfStale(nowUs)) nowUs = NowUs();
            if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
                if (TranslateEvent(event, windows_, pointer_, out)) {
                    // The window may show on another monitor now.
                    if (out.kind == InputKind::DisplayChanged) refreshAsked_ = false;
                    return true;
                }
                continue;
            }
            // Held window drawing goes out when its refresh comes, even while the program waits.
            if (HoldsCopies() && Refresh().Due(nowUs)) {
                SendHeldCopies();
                Flush();
                continue;
            }
            const uint64_t now = nowUs / 1000u;
            if (deadline <= now) return false;
            uint64_t waitMs = deadline == UINT64_MAX ? UINT64_MAX : deadline - now;
            if (HoldsCopies()) {
                const uint64_t dueUs = Refresh().NextUs(nowUs);
                if (display::WakesForRefresh(deadline == UINT64_MAX ? UINT64_MAX : deadline * 1000u, dueUs,
                                    Refresh().DueSpanUs())) {
                    waitMs = std::min<uint64_t>(waitMs, (dueUs - nowUs + 999u) / 1000u);
                }
            }
            WaitForHost(waitMs == UINT64_MAX ? -1 : static_cast<int>(std::min<uint64_t>(waitMs, INT_MAX)));
        }
    }

    POINT CursorPosition() override {
        if (!Video()) return pointer_.Last();
        // Motion events not yet taken tell where the pointer has gone since the last one was.
        PumpIfStale(NowUs());
        const std::vector<SDL_Event> queued = QueuedMotions();
        for (size_t i = queued.size(); i > pointer_.StaleQueued(); --i) {
            const SDL_MouseMotionEvent& motion = queued[i - 1].motion;
            POINT screen{};
            if (windows_.ToScreen(motion.windowID, motion.x, motion.y, screen)) return screen;
        }
        return pointer_.Last();
    }

    void MoveCursor(POINT screenPoint) override {
        // xscreensaver's pointer is not ours to move: the position is only noted.
        if (!Video() || x11::InXScreenSaverWindow()) {
            pointer_.Reset(screenPoint);
            return;
        }
        // The warp must know every motion that precedes it.
        SDL_PumpEvents();
        pumps_.Pumped(NowUs());
        const size_t stale = QueuedMotions().size();
        SDL_WarpMouseGlobal(screenPoint.x, screenPoint.y);
        pointer_.Warped(screenPoint, stale);
    }

    void ShowCursor(bool visible) override {
        // Every SetCursor lands here; the host hears only of changes.
        if (visible == cursorVisible_) return;
        cursorVisible_ = visible;
        if (Video() && !x11::InXScreenSaverWindow()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

    bool WindowCreated(HWND window) override {
        WindowView view;
        if (!ViewWindow(window, view)) return false;
        if ((view.style & WS_CHILD) != 0) return true;  // drawn into its top-level window's surface
        refreshAsked_ = false;
        return Video() && windows_.Create(window, DisplaySize());
    }

    void WindowDestroyed(HWND window) override {
        refreshAsked_ = false;
        if (videoReady_) windows_.Destroy(window);
    }

    void WindowChanged(HWND window) override {
        if (videoReady_) windows_.Update(window, DisplaySize());
    }

    void Present(HWND window) override {
        if (videoReady_) windows_.PresentDirty(window);
    }

    void Idle() override {
        if (HoldsCopies() && Refresh().Due(NowUs())) SendHeldCopies();
        Flush();
        display::CountBatch();
    }

    std::shared_ptr<SurfaceMirror> MirrorBitmap(int width, int height) override {
        return videoReady_ ? x11::MirrorPixmap(width, height) : nullptr;
    }

private:
    static uint64_t NowUs() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
    }

    // Sends what was asked of the display; a present starts the wait for the next refresh.
    void Flush() {
        windows_.NoteViews();
        if (x11::FlushMirrors()) refresh_.Sent(NowUs());
    }

    // The monitor's refresh, asked of the display once there is a window to ask about, and again
    // when the windows or the screen's modes change: RandR's mode rate (else 60 Hz) at first, then
    // locked to the blanks that Present tells of, where the server has it.
    display::RefreshSchedule& Refresh() {
        if (!refreshAsked_ && !windows_.Empty()) {
            refreshAsked_ = true;
            SDL_Window* window = windows_.AnyWindow();
            modeRate_ = RefreshRateOf(window);
            refresh_.SetRate(modeRate_);
            watchingVblanks_ = !vblanksRefused_ && WatchVblanksOf(window);
            if (watchingVblanks_) {
                vblanks_.Restart(refresh_.IntervalUs());
                x11::AskForVblank(vblanks_.NextMsc());
                vblanks_.Asked(NowUs());
            }
            NoteModePacing();
        }
        return refresh_;
    }

    // The mode's rate paces until blanks are locked to, and again once they go unanswered.
    void NoteModePacing() {
        const display::Pacing pacing = modeRate_ > 0 ? display::Pacing::ModeRate : display::Pacing::Default;
        display::NotePacing(pacing, refresh_.IntervalUs());
    }

    // Takes the blanks' notices that have come, locks the schedule to them, and asks for the
    // next: each notice answers the last question.
    void HearVblanks() {
        notices_.clear();
        const uint64_t nowUs = NowUs();
        if (x11::TakeVblankNotices(nowUs, notices_)) refreshAsked_ = false;
        if (!watchingVblanks_ || notices_.empty()) return;
        bool taken = false;
        for (const display::VblankNotice& notice : notices_) taken = vblanks_.Take(notice) || taken;
        if (taken && refresh_.Lock(vblanks_.VblankUs(), vblanks_.PeriodUs())) {
            display::NotePacing(display::Pacing::Vblanks, refresh_.IntervalUs());
        }
        x11::AskForVblank(vblanks_.NextMsc());
        vblanks_.Asked(nowUs);
    }

    // A server that does not answer has refused: the mode's rate paces from then on.
    void GiveUpVblanksIfUnanswered(uint64_t nowUs) {
        if (!watchingVblanks_ || !vblanks_.Overdue(nowUs)) return;
        watchingVblanks_ = false;
        vblanksRefused_ = true;
        refresh_.SetRate(modeRate_);
        NoteModePacing();
    }

    // True when it pumped.
    bool PumpIfStale(uint64_t nowUs) {
        if (!pumps_.Due(nowUs)) return false;
        SDL_PumpEvents();
        pumps_.Pumped(NowUs());
        return true;
    }

    // Sleeps until the host's connection has something to read, a signal comes or `timeoutMs`
    // has passed; a wait for the next tick looks at the connection only when it ends. A wait that
    // ran out heard nothing since the last read: the next look is spared.
    void WaitForHost(int timeoutMs) {
        SDL_Window* any = windows_.AnyWindow();
        const int connection = HostConnectionFile(any);
        if (connection < 0) {
            // Another driver: SDL's own wait, which a signal wakes too.
            SDL_WaitEventTimeout(nullptr, timeoutMs);
            pumps_.Pumped(NowUs());
            return;
        }
        GiveUpVblanksIfUnanswered(NowUs());
        if (!x11::ReadyToWaitForVblanks()) {
            HearVblanks();
            return;
        }
        const int files[] = {connection, x11::VblankWatchFile()};
        unsigned ready = 1u;
        if (ReadyToWaitOnHost(any)) {
            if (display::BatchesEvents(timeoutMs)) {
                WaitForEndSignal(timeoutMs);
                timeoutMs = 0;
            }
            ready = WaitForEndSignalOrInputs(files, 2, timeoutMs);
        }
        if ((ready & 2u) != 0) HearVblanks();
        if ((ready & 1u) != 0) {
            pumps_.Heard();
        } else {
            pumps_.FoundQuiet(NowUs());
        }
    }

    // SDL starts with the first call that needs the display.
    bool Video() {
        if (!videoAsked_) {
            videoAsked_ = true;
            videoReady_ = StartVideo();
            if (videoReady_) {
                WakeSdlOnEndSignal();
                SharePixelsWithX11();
                // The first global query is a real one; later ones repeat it.
                int x = 0;
                int y = 0;
                SDL_GetGlobalMouseState(&x, &y);
                pointer_.Reset(POINT{x, y});
                if (!x11::InXScreenSaverWindow()) SDL_ShowCursor(cursorVisible_ ? SDL_ENABLE : SDL_DISABLE);
            }
        }
        return videoReady_;
    }

    static std::vector<SDL_Event> QueuedMotions() {
        const int count = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
        std::vector<SDL_Event> events(static_cast<size_t>(std::max(count, 0)));
        if (!events.empty()) {
            const int got =
                SDL_PeepEvents(events.data(), count, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
            events.resize(static_cast<size_t>(std::max(got, 0)));
        }
        return events;
    }

    static bool TakeEndRequest(InputEvent& out) {
        if (!sdl::TakeEndRequest()) return false;
        out = InputEvent{};
        out.kind = InputKind::EndProgram;
        return true;
    }

    bool SleepUntil(uint64_t deadline, InputEvent& out) {
        for (;;) {
            if (TakeEndRequest(out)) return true;
            const uint64_t now = Now();
            if (deadline == UINT64_MAX) {
                WaitForEndSignal(-1);
            } else if (deadline > now) {
                WaitForEndSignal(static_cast<int>(std::min<uint64_t>(deadline - now, INT_MAX)));
            } else {
                return false;
            }
        }
    }

    display::PumpSchedule pumps_;
    display::RefreshSchedule refresh_;
    bool refreshAsked_ = false;
    double modeRate_ = 0;
    display::VblankLock vblanks_;
    bool watchingVblanks_ = false;
    bool vblanksRefused_ = false;
    std::vector<display::VblankNotice> notices_;
    bool videoAsked_ = false;
    bool videoReady_ = false;
    bool cursorVisible_ = true;
    int interfaceScale_ = 0;  // 0: not asked yet
    HostWindows windows_;
    display::PointerTracker pointer_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace platform::sdl
