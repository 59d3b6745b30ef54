"""Two things the tests ask the X server that xdotool cannot: a window manager's close request
(WM_DELETE_WINDOW) sent to a window, and the image of the cursor now shown (XFIXES). Just enough
of the protocol for those, with the standard library.
"""

import os
import socket
import struct


class X11Error(Exception):
    pass


def _read(sock, size):
    data = b""
    while len(data) < size:
        chunk = sock.recv(size - len(data))
        if not chunk:
            raise X11Error("the X server closed the connection")
        data += chunk
    return data


def _pad(data):
    return data + b"\0" * (-len(data) % 4)


def _reply(sock):
    """The next reply; an error ends the request, events (none were asked for) are skipped."""
    while True:
        head = _read(sock, 32)
        if head[0] == 0:
            raise X11Error(f"X error {head[1]}")
        if head[0] == 1:
            extra = struct.unpack_from("<I", head, 4)[0]
            return head + _read(sock, extra * 4)


def _connect(display):
    number = display.lstrip(":").split(".")[0]
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.settimeout(10)
    sock.connect(f"/tmp/.X11-unix/X{number}")
    # Little-endian, protocol 11.0, no authorisation (a local Xvfb started without -auth).
    sock.sendall(b"l\0" + struct.pack("<HHHH", 11, 0, 0, 0) + b"\0\0")
    head = _read(sock, 8)
    extra = _read(sock, struct.unpack_from("<H", head, 6)[0] * 4)
    if head[0] != 1:
        raise X11Error("the X server refused the connection: " + extra.decode("latin-1", "replace"))
    return sock


def _intern_atom(sock, name):
    encoded = name.encode("ascii")
    request = struct.pack("<BBHH2x", 16, 0, 2 + len(_pad(encoded)) // 4, len(encoded)) + _pad(encoded)
    sock.sendall(request)
    return struct.unpack_from("<I", _reply(sock), 8)[0]


def request_close(window, display=None):
    """Sends `window` the WM_DELETE_WINDOW message and waits until the server has passed it on."""
    sock = _connect(display or os.environ["DISPLAY"])
    try:
        protocols = _intern_atom(sock, "WM_PROTOCOLS")
        delete = _intern_atom(sock, "WM_DELETE_WINDOW")
        # ClientMessage, format 32: data[0] the protocol, data[1] the time (CurrentTime).
        event = struct.pack("<BBHII5I", 33, 32, 0, window, protocols, delete, 0, 0, 0, 0)
        sock.sendall(struct.pack("<BBHII", 25, 0, 11, window, 0) + event)
        # GetInputFocus: its reply comes after the event has been sent on.
        sock.sendall(struct.pack("<BBH", 43, 0, 1))
        _reply(sock)
    finally:
        sock.close()


def _query_extension(sock, name):
    encoded = name.encode("ascii")
    sock.sendall(struct.pack("<BBHH2x", 98, 0, 2 + len(_pad(encoded)) // 4, len(encoded)) + _pad(encoded))
    reply = _reply(sock)
    if not reply[8]:
        raise X11Error(f"the X server has no {name} extension")
    return reply[9]


def cursor_alpha(display=None):
    """The alpha values of the cursor image the server shows now."""
    sock = _connect(display or os.environ["DISPLAY"])
    try:
        xfixes = _query_extension(sock, "XFIXES")
        # QueryVersion must come first; GetCursorImage needs version 1 or later.
        sock.sendall(struct.pack("<BBHII", xfixes, 0, 3, 4, 0))
        _reply(sock)
        sock.sendall(struct.pack("<BBH", xfixes, 4, 1))
        reply = _reply(sock)
        width, height = struct.unpack_from("<HH", reply, 12)
        pixels = struct.unpack_from(f"<{width * height}I", reply, 32)
        return [pixel >> 24 for pixel in pixels]
    finally:
        sock.close()
