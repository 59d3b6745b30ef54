// When a held key repeats. A Wayland compositor sends a key once, with the rate and delay at which
// the client is to repeat it itself (wl_keyboard.repeat_info), as the X server repeats it for us.
// No display logic: times in, repeats out.
#pragma once

#include <cstdint>

namespace platform::wayland {

class KeyRepeat {
public:
    // `ratePerSecond` 0: no key repeats. The compositor's values replace these defaults.
    void SetTiming(int ratePerSecond, int delayMs);
    // The key held down now, which repeats (a modifier does not and is never given here).
    void Pressed(uint32_t key, uint64_t nowMs);
    void Released(uint32_t key);
    // The keyboard went to another client: nothing repeats until a key is pressed again.
    void Stop() { held_ = false; }

    // When the next repeat is due; UINT64_MAX for none.
    uint64_t Next() const;
    // Whether a repeat of Key() is due by `nowMs`, and takes it. A program that was held up long
    // gets one repeat, not the burst it missed.
    bool Take(uint64_t nowMs);
    uint32_t Key() const { return key_; }

private:
    int intervalMs_ = 40;  // 25 a second after 600 ms, until the compositor says
    int delayMs_ = 600;
    bool repeats_ = true;
    bool held_ = false;
    uint32_t key_ = 0;
    uint64_t next_ = 0;
};

}  // namespace platform::wayland
