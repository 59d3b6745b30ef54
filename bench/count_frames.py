#!/usr/bin/python3
# Counts the drawing requests the X server carries out on a window and its subwindows, as the
# X server's Damage extension reports them: each request that changes the window's pixels is one
# report, however many rectangles it touches. A program that sends each frame in one request (Wine
# puts its window surface with one image request per flush) shows its frames presented.
#   bench/count_frames.py WINDOW_ID
# Prints "ready" once it watches, and on SIGTERM or SIGINT the requests seen on the window that
# had most of them, then ends. The display is $DISPLAY.
import select
import signal
import sys

from Xlib import X, display as xdisplay, error as xerror
from Xlib.ext import damage

# Set in the level byte of every report but the last of one request.
MORE = 0x80


def windows_under(top):
    found = [top]
    try:
        for child in top.query_tree().children:
            found.extend(windows_under(child))
    except xerror.XError:
        pass
    return found


def main():
    if len(sys.argv) != 2:
        print("usage: count_frames.py WINDOW_ID", file=sys.stderr)
        return 2
    ending = []
    signal.signal(signal.SIGTERM, lambda *_: ending.append(True))
    signal.signal(signal.SIGINT, lambda *_: ending.append(True))
    connection = xdisplay.Display()
    if not connection.has_extension("DAMAGE"):
        print("count_frames.py: the X server has no Damage extension", file=sys.stderr)
        return 2
    connection.damage_query_version()
    top = connection.create_resource_object("window", int(sys.argv[1], 0))
    counts = {}
    for window in windows_under(top):
        counts[window.damage_create(damage.DamageReportRawRectangles)] = 0
    # A window that went meanwhile makes an error, reported here and otherwise harmless.
    connection.sync()
    print("ready", flush=True)
    event_type = connection.extension_event.DamageNotify

    def take_pending():
        while connection.pending_events():
            event = connection.next_event()
            if event.type == event_type and not event.level & MORE and event.damage in counts:
                counts[event.damage] += 1

    while not ending:
        try:
            select.select([connection.fileno()], [], [], 0.1)
        except InterruptedError:
            pass
        take_pending()
    # Reports of requests made before the end are in by the round trip's reply.
    connection.sync()
    take_pending()
    print(max(counts.values(), default=0), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
