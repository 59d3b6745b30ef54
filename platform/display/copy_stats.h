// What the display back end copied for the display, by kind, for benchmarks that must say which copies
// a frame still costs. Printed to standard error at the process's end when KOPARU_COPY_STATS=1.
#pragma once

#include <cstdint>

namespace platform::display {

enum class CopyKind {
    Upload,        // client pixels into the X server (a window or a pixmap), through the connection
    SharedUpload,  // the same, read by the server from shared memory
    SharedRows,    // rows read so from shared memory, each put down the rows that repeat it
    ServerCopy,  // within the X server, pixmap to window or pixmap
    ServerFill,  // solid fills made by the X server
    ReadBack,    // X server pixels brought back into the client
    SdlBlit,     // client pixels into SDL's window surface, which SDL then puts on screen
    BufferCopy,  // client pixels into a Wayland compositor's shared-memory buffer
    BufferCatchUp,  // one such buffer brought up to date: copied from the one last shown, or filled
    BufferFill,  // solid fills of such a buffer
};

void CountCopy(CopyKind kind, int64_t width, int64_t height);
// The idle points of the message loop: one per frame of a saver.
void CountBatch();
// One sending of window pixels to the display: a frame the user can see.
void CountPresent();
// What paces the presents, at the end of the run: the default rate, the monitor's mode rate as
// RandR gives it, or the vertical blanks Present tells of; and the refresh interval it gives.
enum class Pacing { Default, ModeRate, Vblanks };
void NotePacing(Pacing pacing, uint64_t intervalUs);
void PrintCopyStatsIfAsked();

}  // namespace platform::display
