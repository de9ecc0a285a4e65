"""Where things are in the program's window, in client pixels, and how to read them."""

CAPTION = "Velmor's Magic Square"
GRID = (296, 16)
GRID_BORDER = 2
CELL = 32
LINE = 1
MSGLBL = (296, 176)
LIST_BOX1 = (296, 200, 145, 209)

LIME = (0, 255, 0)
RED = (255, 0, 0)
WHITE = (255, 255, 255)

SQUARE = [16, 3, 2, 13, 5, 10, 11, 8, 9, 6, 7, 12, 4, 15, 14, 1]


def cell_origin(index):
    """Top-left pixel of the cell's face (cells numbered 0..15 in row order)."""
    col, row = index % 4, index // 4
    return (GRID[0] + GRID_BORDER + col * (CELL + LINE), GRID[1] + GRID_BORDER + row * (CELL + LINE))


def cell_centre(index):
    x, y = cell_origin(index)
    return (x + CELL // 2, y + CELL // 2)


def cell_of(value):
    return SQUARE.index(value)


def cell_fill(image, index):
    x, y = cell_origin(index)
    return image.pixel(x + 2, y + 2)


def has_ink(image, x, y, w, h, background):
    """Whether anything other than the background colour is drawn in the area."""
    return any(p != background for p in image.region(x, y, w, h))
