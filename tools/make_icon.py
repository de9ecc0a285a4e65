#!/usr/bin/env python3
"""Draws the program's icon, a 4 x 4 board with one magic diagonal picked, as a 32 x 32 PNG of
16 palette colours and as an SVG of the same picture.

    tools/make_icon.py src/window/icon.png src/window/icon.svg
"""

import struct
import sys
import zlib

SIZE = 32
CELL = 6
LINE = 1
ORIGIN = 1  # the board's top-left line
SHADOW = 2

# Palette index: colour (alpha last). Index 0 is transparent.
PALETTE = [
    (0, 0, 0, 0),        # 0 transparent
    (0, 0, 128, 255),    # 1 navy: the board's lines
    (255, 255, 255, 255),  # 2 white: a cell
    (0, 255, 0, 255),    # 3 lime: a picked cell
    (255, 0, 0, 255),    # 4 red: the mark on a picked cell
    (128, 128, 128, 255),  # 5 grey: the board's shadow
]
PICKED = {(0, 0), (1, 1), (2, 2), (3, 3)}  # 16 + 10 + 7 + 1 = 34


def shapes():
    """The picture as rectangles (x, y, width, height, palette index), painted in order."""
    board = 4 * (CELL + LINE) + LINE
    yield (ORIGIN + SHADOW, ORIGIN + SHADOW, board, board, 5)
    yield (ORIGIN, ORIGIN, board, board, 1)
    for row in range(4):
        for col in range(4):
            x = ORIGIN + LINE + col * (CELL + LINE)
            y = ORIGIN + LINE + row * (CELL + LINE)
            picked = (col, row) in PICKED
            yield (x, y, CELL, CELL, 3 if picked else 2)
            if picked:
                yield (x + 2, y + 2, CELL - 4, CELL - 4, 4)


def pixels():
    image = [[0] * SIZE for _ in range(SIZE)]
    for x, y, w, h, colour in shapes():
        for py in range(y, y + h):
            for px in range(x, x + w):
                image[py][px] = colour
    return image


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png():
    rows = b""
    for row in pixels():
        packed = bytes((row[i] << 4) | row[i + 1] for i in range(0, SIZE, 2))
        rows += b"\x00" + packed
    palette = PALETTE + [(0, 0, 0, 255)] * (16 - len(PALETTE))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0))
            + chunk(b"PLTE", bytes(c for r, g, b, _ in palette for c in (r, g, b)))
            + chunk(b"tRNS", bytes(a for *_, a in PALETTE))
            + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def svg():
    lines = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
             f'viewBox="0 0 {SIZE} {SIZE}" shape-rendering="crispEdges">',
             "  <title>Velmor's Magic Square</title>"]
    for x, y, w, h, colour in shapes():
        r, g, b, _ = PALETTE[colour]
        lines.append(f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" '
                     f'fill="#{r:02x}{g:02x}{b:02x}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    png_path, svg_path = sys.argv[1:3]
    with open(png_path, "wb") as out:
        out.write(png())
    with open(svg_path, "w") as out:
        out.write(svg())
