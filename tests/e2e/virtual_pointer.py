"""A pointer for a compositor that has none (a headless sway): a Wayland client of our own that
speaks the wire protocol itself and makes a virtual pointer with wlroots' virtual-pointer
protocol (zwlr_virtual_pointer_manager_v1), whose motions and buttons the compositor treats as a
real device's.

    with VirtualPointer(socket_path) as pointer:
        pointer.move_to(400, 300, 800, 600)
        pointer.click()

Each call returns once the compositor has handled it (a wl_display.sync answered).
"""

import socket
import struct
import time

BUTTON_LEFT = 0x110  # the kernel's code, as Wayland numbers buttons


class ProtocolError(Exception):
    pass


class VirtualPointer:
    def __init__(self, path):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(path)
        self.received = b""
        self.next_id = 2  # 1 is wl_display
        self.globals = {}
        self.registry = self.new_id()
        self.send(1, 1, struct.pack("<I", self.registry))  # wl_display.get_registry
        self.sync()
        seat = self.bind("wl_seat", 1)
        manager = self.bind("zwlr_virtual_pointer_manager_v1", 1)
        self.pointer = self.new_id()
        # create_virtual_pointer(seat, new id)
        self.send(manager, 0, struct.pack("<II", seat, self.pointer))
        self.sync()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        if self.socket is not None:
            self.socket.close()
            self.socket = None

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, target, opcode, arguments=b""):
        self.socket.sendall(struct.pack("<II", target, ((8 + len(arguments)) << 16) | opcode) + arguments)

    def bind(self, interface, version):
        if interface not in self.globals:
            raise ProtocolError(f"the compositor offers no {interface}")
        name, offered = self.globals[interface]
        made = self.new_id()
        text = interface.encode() + b"\0"
        text += b"\0" * (-len(text) % 4)
        # wl_registry.bind(name, new id of any interface: its name, version and id)
        self.send(self.registry, 0, struct.pack("<II", name, len(interface) + 1) + text +
                  struct.pack("<II", min(version, offered), made))
        return made

    def sync(self, timeout=10):
        """Returns once the compositor has handled every request sent before."""
        callback = self.new_id()
        self.send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        deadline = time.monotonic() + timeout
        while True:
            for target, opcode, body in self.events(deadline):
                if target == 1 and opcode == 0:  # wl_display.error
                    _, code = struct.unpack_from("<II", body)
                    raise ProtocolError(f"the compositor reported error {code}: {body[12:].rstrip(bytes(1))!r}")
                if target == self.registry and opcode == 0:  # wl_registry.global
                    name, length = struct.unpack_from("<II", body)
                    interface = body[8:8 + length - 1].decode()
                    (version,) = struct.unpack_from("<I", body, 8 + length + (-length % 4))
                    self.globals[interface] = (name, version)
                if target == callback and opcode == 0:  # wl_callback.done
                    return

    def events(self, deadline):
        """The events read so far, as (object, opcode, arguments); reads more first."""
        self.socket.settimeout(max(deadline - time.monotonic(), 0.01))
        try:
            data = self.socket.recv(65536)
        except socket.timeout:
            raise ProtocolError("the compositor did not answer")
        if not data:
            raise ProtocolError("the compositor closed the connection")
        self.received += data
        found = []
        while len(self.received) >= 8:
            target, header = struct.unpack_from("<II", self.received)
            size = header >> 16
            if len(self.received) < size:
                break
            found.append((target, header & 0xFFFF, self.received[8:size]))
            self.received = self.received[size:]
        return found

    @staticmethod
    def now_ms():
        return int(time.monotonic() * 1000) & 0xFFFFFFFF

    def frame(self):
        self.send(self.pointer, 4)  # frame
        self.sync()

    def move_to(self, x, y, width, height):
        """To (x, y) of a layout `width` x `height` pixels."""
        # motion_absolute(time, x, y, x extent, y extent)
        self.send(self.pointer, 1, struct.pack("<IIIII", self.now_ms(), x, y, width, height))
        self.frame()

    def move_by(self, dx, dy):
        # motion(time, dx, dy), in 24.8 fixed point
        self.send(self.pointer, 0, struct.pack("<Iii", self.now_ms(), dx * 256, dy * 256))
        self.frame()

    def button(self, pressed, button=BUTTON_LEFT):
        self.send(self.pointer, 2, struct.pack("<III", self.now_ms(), button, 1 if pressed else 0))
        self.frame()

    def click(self, button=BUTTON_LEFT):
        self.button(True, button)
        self.button(False, button)
