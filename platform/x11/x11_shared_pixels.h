// Large pixel blocks in System V shared memory, so that the X server reads uploads from the
// surfaces' own pixels (MIT-SHM) and the client copies nothing. A block is attached to the server
// the first time it is uploaded from; where the server cannot attach it, it is plain memory and
// uploads go through the connection.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "platform/backend.h"

namespace platform::x11 {

// The process's one, never destroyed.
PixelMemory* SharedPixelMemory();
// The segment of a block of it that the server has attached, attaching it now if need be; null
// for any other memory, or when the server cannot attach it.
XShmSegmentInfo* AttachedSegment(Display* display, const void* block);
// Asks the server to put `part` of an image over a block of it (its segment from AttachedSegment)
// on `drawable`. The client waits for the server to have read the pixels only before it writes
// the block again (PixelMemory::AwaitReads): on the server's report where the block is written
// between puts, else on one round trip.
void PutShared(Display* display, Drawable drawable, GC gc, XImage& image, XShmSegmentInfo* segment, int srcX,
               int srcY, int dstX, int dstY, unsigned width, unsigned height);
// The display is going: blocks freed from now on are left for the server to detach as it closes
// the connection.
void ForgetSharedPixelsDisplay();

}  // namespace platform::x11
