#include "platform/x11/x11_shm_completion.h"

// The hook that converts an extension's events off the wire is declared here. Kept apart from the
// rest of the back end: this header's names (BOOL, min, max) are not the platform's.
#include <X11/Xlibint.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shm.h>

namespace platform::x11 {
namespace {

unsigned long readThrough = 0;
Bool (*extensionsConversion)(Display*, XEvent*, xEvent*) = nullptr;

Bool NoteRead(Display* display, XEvent* event, xEvent* wire) {
    // The extension's own conversion gives the report the whole serial of its put.
    if (extensionsConversion == nullptr || !extensionsConversion(display, event, wire)) return False;
    if (event->xany.serial > readThrough) readThrough = event->xany.serial;
    return False;  // not queued
}

}  // namespace

void NoteShmCompletions(Display* display) {
    extensionsConversion = XESetWireToEvent(display, XShmGetEventBase(display) + ShmCompletion, NoteRead);
}

unsigned long ShmReadThrough() { return readThrough; }

void ShmReadThroughAtLeast(unsigned long serial) {
    if (serial > readThrough) readThrough = serial;
}

}  // namespace platform::x11
