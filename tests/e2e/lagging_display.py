"""A slow display: an X display of its own that passes every connection on to a real X server,
holding what clients send for a set lag before the server gets it (as a display far away, or
busy, would). What the server sends back passes at once. The lag is off until set.

    with LaggingDisplay(session.display_name) as slow:
        ... start a client on slow.display_name ...
        slow.lag = 0.4
"""

import collections
import os
import socket
import threading
import time

SOCKETS = "/tmp/.X11-unix"


class LaggingDisplay:
    def __init__(self, display_name):
        self.lag = 0.0
        self._server = os.path.join(SOCKETS, "X" + display_name.lstrip(":"))
        self._listener, self._number, self._lock = self._claim_number()
        self.display_name = f":{self._number}"
        self._closed = threading.Event()
        self._sockets = [self._listener]
        threading.Thread(target=self._accept, daemon=True).start()

    @staticmethod
    def _claim_number():
        """The first display number no X server holds, claimed as X servers claim one: its lock
        file made exclusively, then its socket."""
        for number in range(60, 200):
            lock = f"/tmp/.X{number}-lock"
            try:
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                continue
            with os.fdopen(fd, "w") as out:
                out.write(f"{os.getpid():10d}\n")
            path = os.path.join(SOCKETS, f"X{number}")
            listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                listener.bind(path)
            except OSError:
                listener.close()
                os.unlink(lock)
                continue
            listener.listen()
            return listener, number, lock
        raise RuntimeError("no free display number for the lagging display")

    def _accept(self):
        while not self._closed.is_set():
            try:
                client, _ = self._listener.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self._server)
            self._sockets += [client, server]
            held = collections.deque()
            ready = threading.Condition()
            threading.Thread(target=self._hold, args=(client, held, ready), daemon=True).start()
            threading.Thread(target=self._release, args=(server, held, ready),
                             daemon=True).start()
            threading.Thread(target=self._pass, args=(server, client), daemon=True).start()

    def _hold(self, source, held, ready):
        """Reads what the client sends, each piece stamped with when the server may have it."""
        while True:
            try:
                data = source.recv(65536)
            except OSError:
                data = b""
            with ready:
                held.append((time.monotonic() + self.lag, data))
                ready.notify()
            if not data:
                return

    @staticmethod
    def _release(target, held, ready):
        """Hands each held piece to the server when its time comes, in the order sent."""
        while True:
            with ready:
                while not held or held[0][0] > time.monotonic():
                    ready.wait(None if not held else held[0][0] - time.monotonic())
                _, data = held.popleft()
            if not LaggingDisplay._send(target, data):
                return

    @staticmethod
    def _pass(source, target):
        while True:
            try:
                data = source.recv(65536)
            except OSError:
                return
            if not LaggingDisplay._send(target, data):
                return

    @staticmethod
    def _send(target, data):
        """Passes a piece on, an empty one as the end of what comes that way; whether to go on."""
        try:
            if not data:
                target.shutdown(socket.SHUT_WR)
                return False
            target.sendall(data)
            return True
        except OSError:
            return False

    def close(self):
        self._closed.set()
        for sock in self._sockets:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            sock.close()
        os.unlink(os.path.join(SOCKETS, f"X{self._number}"))
        os.unlink(self._lock)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
