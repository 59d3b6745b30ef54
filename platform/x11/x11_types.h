// Xlib's types, for headers that code outside x11/ includes too: Xlib.h itself brings macros
// (None, Bool, True, Status...) that would reach into that code.
#pragma once

typedef struct _XDisplay Display;
typedef unsigned long Window;  // an XID, as Xlib has it
typedef union _XEvent XEvent;
