"""X display numbers that no server holds, for runs that must fail to open their display.

A local display ":N" is reached through the socket X11-unix/XN, on the file system or in the
abstract namespace, and failing both through TCP port 6000 + N; a server starting up holds the
lock file .XN-lock first. A number is unused when none of these is there."""

import os

SOCKET_FOLDER = "/tmp/.X11-unix"
X_TCP_PORT = 6000


def _unix_socket_names():
    """The names of the Unix sockets bound in this network namespace, abstract ones with their '@'."""
    try:
        with open("/proc/net/unix") as table:
            next(table)
            return {fields[7] for fields in map(str.split, table) if len(fields) > 7}
    except OSError:
        return set()


def _listening_tcp_ports():
    ports = set()
    for name in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(name) as table:
                next(table)
                for fields in map(str.split, table):
                    if len(fields) > 3 and fields[3] == "0A":  # LISTEN
                        ports.add(int(fields[1].rsplit(":", 1)[1], 16))
        except OSError:
            pass
    return ports


def unused_display(first=4242):
    """':N' for the first N from `first` that no X server serves or is starting on."""
    sockets = _unix_socket_names()
    ports = _listening_tcp_ports()
    number = first
    while True:
        path = f"{SOCKET_FOLDER}/X{number}"
        held = (os.path.lexists(path) or os.path.lexists(f"/tmp/.X{number}-lock") or path in sockets
                or "@" + path in sockets or X_TCP_PORT + number in ports)
        if not held:
            return f":{number}"
        number += 1
