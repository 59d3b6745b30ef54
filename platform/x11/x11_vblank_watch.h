// The vertical blanks of the monitor under a window, as the X server's Present extension tells of
// them, and the changes of the screen's modes, as RandR tells of them, heard on an X connection of
// the back end's own: the windows' connection is read by the library that made them, which drops
// the events it does not know.
// The connection asks for a notice only now and then and is otherwise quiet.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/vblank_lock.h"
#include "platform/x11/x11_types.h"

namespace platform::x11 {

// From now on the blanks of `window`'s monitor are watched, and a window watched before is not.
// The connection opens on the first call, to the display the window is on. False when there is
// no such connection (no window, the display refuses one) or the server has no Present; the
// screen's mode changes are still heard where RandR is there.
bool WatchVblanksOf(Display* display, Window window);
// Asks to be told of the blank numbered `msc`, or of the next one for 0.
void AskForVblank(uint64_t msc);
// The file to wait on for what the connection brings; -1 when there is none.
int VblankWatchFile();
// Sends what was asked; false when notices are already read and waiting in Xlib, which a wait
// on the file would not see.
bool ReadyToWaitForVblanks();
// Takes, without waiting, the notices that have come for the watched window, each dated as
// arriving at `nowUs`. True when a screen's mode or monitor changed meanwhile.
bool TakeVblankNotices(uint64_t nowUs, std::vector<display::VblankNotice>& notices);
// Closes the connection, at the back end's end.
void StopWatchingVblanks();

}  // namespace platform::x11
