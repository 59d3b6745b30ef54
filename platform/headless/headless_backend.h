// The headless back end's record, shared by its files (the clock and script, input injection,
// the composed screen).
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"

namespace headless {

// GetTickCount at Start: some programs treat a tick count of 0 as "never".
constexpr uint64_t kTickAtStart = 0x10000;

class HeadlessBackend : public platform::Backend {
public:
    explicit HeadlessBackend(const Options& options);

    SIZE ScreenSize() override { return SIZE{width_, height_}; }
    int InterfaceScale() override { return interfaceScale_; }
    uint64_t Now() override { return kTickAtStart + elapsed_; }
    bool WaitInput(uint64_t deadline, platform::InputEvent& out) override;
    POINT CursorPosition() override { return cursor_; }
    void MoveCursor(POINT screenPoint) override { cursor_ = screenPoint; }
    void ShowCursor(bool visible) override { cursorVisible_ = visible; }
    bool WindowCreated(HWND) override { return true; }
    void WindowDestroyed(HWND) override {}
    void WindowChanged(HWND) override {}
    void Present(HWND window) override;
    void Idle() override;

    void Queue(const platform::InputEvent& event) { input_.push_back(event); }
    void AddAction(uint64_t timeMs, std::function<void()> action);
    void AddIdleCallback(std::function<void()> callback) { idle_.push_back(std::move(callback)); }
    POINT ClampToScreen(POINT p) const;
    // The screen's new size; the cursor stays on it.
    void Resize(int width, int height);

    uint64_t Elapsed() const { return elapsed_; }
    unsigned Presents() const { return presents_; }
    bool TimedOut() const { return timedOut_; }
    bool CursorVisible() const { return cursorVisible_; }

private:
    struct Action {
        uint64_t time;
        uint64_t order;
        std::function<void()> run;
    };
    bool RunDueActions();
    uint64_t NextActionTime() const;
    void EndRun();

    int width_;
    int height_;
    int interfaceScale_;
    uint64_t timeLimit_;
    uint64_t elapsed_ = 0;  // virtual milliseconds since Start
    POINT cursor_;
    bool cursorVisible_ = true;
    std::deque<platform::InputEvent> input_;
    std::vector<Action> script_;
    uint64_t nextOrder_ = 0;
    std::vector<std::function<void()>> idle_;
    unsigned presents_ = 0;
    bool timedOut_ = false;
};

// The back end that Start installed, while it is the current one; null otherwise.
HeadlessBackend* Active();

}  // namespace headless
