// The headless back end's clock and script: when the program waits, virtual time jumps to
// whatever comes first, the deadline it waits for, the next scripted action or the time limit.
#include "platform/headless/headless_backend.h"

#include <algorithm>

namespace headless {
namespace {
// Not an owner: the platform takes the back end in Start. Once another back end is set this may
// point to a destroyed object, so Active compares the address before anyone uses it.
HeadlessBackend* installed = nullptr;
}

HeadlessBackend* Active() {
    return installed && platform::CurrentBackend() == installed ? installed : nullptr;
}

HeadlessBackend::HeadlessBackend(const Options& options)
    : width_(std::max(options.width, 1)),
      height_(std::max(options.height, 1)),
      interfaceScale_(std::max(options.interfaceScale, 1)),
      timeLimit_(options.timeLimitMs),
      cursor_(options.cursor) {
    // Clamped only after the sizes are set and raised to at least 1, since std::clamp needs a
    // range that isn't reversed. On a 640 wide screen x = 700 becomes 639.
    cursor_ = ClampToScreen(cursor_);
}

POINT HeadlessBackend::ClampToScreen(POINT p) const {
    return POINT{std::clamp<LONG>(p.x, 0, width_ - 1), std::clamp<LONG>(p.y, 0, height_ - 1)};
}

void HeadlessBackend::Resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    cursor_ = ClampToScreen(cursor_);
}

void HeadlessBackend::AddAction(uint64_t timeMs, std::function<void()> action) {
    // The running number breaks ties, so actions for the same time run in the order they were
    // added.
    script_.push_back(Action{timeMs, nextOrder_++, std::move(action)});
}

uint64_t HeadlessBackend::NextActionTime() const {
    // With no script left this stays at the maximum and so never wins the minimum in WaitInput.
    uint64_t next = UINT64_MAX;
    for (const Action& a : script_) next = std::min(next, a.time);
    return next;
}

// Runs the earliest due action, then searches afresh, so an action that schedules another for a
// time already reached has it run in the same call.
bool HeadlessBackend::RunDueActions() {
    bool ran = false;
    for (;;) {
        auto due = script_.end();
        for (auto it = script_.begin(); it != script_.end(); ++it) {
            if (it->time <= elapsed_ && (due == script_.end() || it->time < due->time ||
                                         (it->time == due->time && it->order < due->order)))
                due = it;
        }
        if (due == script_.end()) return ran;
        // Moved out and erased before it runs, because the action may call At, and growing the
        // script would invalidate `due`.
        auto run = std::move(due->run);
        script_.erase(due);
        if (run) run();
        ran = true;
    }
}

void HeadlessBackend::EndRun() {
    timedOut_ = true;
    PostQuitMessage(0);
}

// True hands out one event, and queued input comes before the deadline check. False means the
// deadline or time limit was reached, or an action ran without adding input, so the caller gets a
// turn before the deadline.
bool HeadlessBackend::WaitInput(uint64_t deadline, platform::InputEvent& out) {
    for (;;) {
        if (!input_.empty()) {
            out = input_.front();
            input_.pop_front();
            return true;
        }
        if (deadline <= Now()) return false;
        if (elapsed_ >= timeLimit_) {
            // Each wait past the limit asks again, so the run ends even if a WM_QUIT was eaten.
            EndRun();
            return false;
        }
        // The deadline is in ticks, the script in time since Start. UINT64_MAX stands for no
        // deadline and must not be shifted.
        const uint64_t wanted = deadline == UINT64_MAX ? UINT64_MAX : deadline - kTickAtStart;
        // At 100, with a deadline at 250 and an action at 180, the clock jumps to 180. An action
        // set for 40 would leave it at 100, as time never runs back.
        elapsed_ = std::max(elapsed_, std::min({wanted, NextActionTime(), timeLimit_}));
        const bool ran = RunDueActions();
        if (!input_.empty()) continue;
        if (elapsed_ >= timeLimit_) {
            EndRun();
            return false;
        }
        if (ran || Now() >= deadline) return false;
    }
}

void HeadlessBackend::Present(HWND window) {
    ++presents_;
    platform::TakeWindowDrawn(window);
}

void HeadlessBackend::Idle() {
    // A callback may add callbacks; they run from the next idle on.
    auto callbacks = idle_;
    for (auto& callback : callbacks) callback();
}

void Start(const Options& options) {
    platform::RestartProcess(options.commandLine);
    auto backend = std::make_unique<HeadlessBackend>(options);
    // Taken before the move below, which leaves `backend` null.
    installed = backend.get();
    platform::SetBackend(std::move(backend));
}

void At(uint64_t timeMs, std::function<void()> action) {
    if (HeadlessBackend* b = Active()) b->AddAction(timeMs, std::move(action));
}

void OnIdle(std::function<void()> callback) {
    if (HeadlessBackend* b = Active()) b->AddIdleCallback(std::move(callback));
}

uint64_t Now() {
    HeadlessBackend* b = Active();
    return b ? b->Elapsed() : 0;
}

unsigned TimerMessages() { return platform::TimerMessagesDispatched(); }

unsigned Presents() {
    HeadlessBackend* b = Active();
    return b ? b->Presents() : 0;
}

bool TimedOut() {
    HeadlessBackend* b = Active();
    return b && b->TimedOut();
}

bool CursorVisible() {
    HeadlessBackend* b = Active();
    return b && b->CursorVisible();
}

}  // namespace headless
