// When the damage of a window is cleared after our own drawing. Clearing asks the server to report
// the next drawing on the window, ours included: that report is what tells someone else's drawing
// apart, and each one costs the server an event and the program a wake-up. It is worth it only
// while the window shows a view that later copies build on; otherwise nothing would be done with
// the report, and the damage is left as it is until such a view is shown.
#pragma once

namespace platform::display {

class DamageWatch {
public:
    // At the end of a stretch of drawing (`drew`: we drew on the window since the last end); true
    // when the damage is to be cleared now.
    bool ClearsAtEnd(bool drew, bool showsView) {
        const bool clear = showsView && (drew || !armed_);
        armed_ = clear || (armed_ && !drew);
        return clear;
    }

private:
    bool armed_ = true;  // the damage is empty: the next drawing on the window is reported
};

}  // namespace platform::display
