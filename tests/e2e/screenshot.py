"""The README's picture of the window, made by the real program on an X server of its own:
twenty solutions found, "Show me" shown, and the first two cells of a new set picked. Written
and read as a plain 8-bit RGB PNG, so that no imaging library is needed.

    tools/make_screenshot.py writes it; the e2e_screenshot test checks it still shows what the
    program shows.
"""

import os
import struct
import zlib

import velmor
from xsession import wait_until

PICTURE = os.path.join(os.path.dirname(__file__), "..", "..", "docs", "screenshot.png")
NEW_SET = (16, 3)  # the cells picked after the twentieth solution


def show(session, program):
    """Starts the program and brings it to the pictured state; returns the process and the
    window."""
    app, win = velmor.start(session, program)
    velmor.reveal_show_me(session, win)
    for value in NEW_SET:
        session.click(win, *velmor.cell_centre(velmor.cell_of(value)))
    wait_until(lambda: velmor.shows_picked(session.screenshot(win), NEW_SET), "the new set")
    return app, win


def write_png(image, path):
    rows = b"".join(b"\0" + bytes(channel for x in range(image.width)
                                  for channel in image.pixel(x, y))
                    for y in range(image.height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


class Picture:
    """A PNG as write_png writes it: its size and its pixels as (red, green, blue)."""

    def __init__(self, path):
        with open(path, "rb") as source:
            data = source.read()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError(f"{path} is not a PNG")
        at, idat = 8, b""
        while at < len(data):
            length, kind = struct.unpack(">I4s", data[at:at + 8])
            body = data[at + 8:at + 8 + length]
            if kind == b"IHDR":
                self.width, self.height, depth, colour = struct.unpack(">IIBB", body[:10])
                if (depth, colour) != (8, 2):
                    raise ValueError(f"{path} is not 8-bit RGB")
            elif kind == b"IDAT":
                idat += body
            at += 12 + length
        rows = zlib.decompress(idat)
        stride = 1 + 3 * self.width
        if any(rows[y * stride] != 0 for y in range(self.height)):
            raise ValueError(f"{path} uses row filters this reader does not")
        self._rows, self._stride = rows, stride

    def pixel(self, x, y):
        i = y * self._stride + 1 + 3 * x
        return tuple(self._rows[i:i + 3])
