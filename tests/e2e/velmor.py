"""Where things are in the program's window, in client pixels, how to read them, and the steps
of play that tests share."""

import time

import layout
from xsession import TestFailure, wait_until

CAPTION = "Velmor's Magic Square"

# The places of the controls, from the stored layout the program is built with.
_LAYOUT = layout.read()
CLIENT_SIZE = (_LAYOUT["Form1"]["ClientWidth"], _LAYOUT["Form1"]["ClientHeight"])
GRID = layout.box(_LAYOUT, "Grid1")[:2]
CELL = _LAYOUT["Grid1"]["DefaultColWidth"]
MSGLBL = layout.box(_LAYOUT, "Msglbl")[:2]
LIST_BOX1 = layout.box(_LAYOUT, "ListBox1")
SHOW_BTN = layout.box(_LAYOUT, "ShowBtn")
LIST_BOX2 = layout.box(_LAYOUT, "ListBox2")
MEMO = layout.box(_LAYOUT, "Memo1")
CREDIT = layout.box(_LAYOUT, "StaticText1")
CREDIT_CENTRE = (CREDIT[0] + CREDIT[2] // 2, CREDIT[1] + CREDIT[3] // 2)
# What the layout does not say: the grid's frame and lines, as the platform draws them, and
# the areas the labels' texts cover, which grow with the texts (the longest of each).
GRID_BORDER = 2
LINE = 1
MESSAGE = (*MSGLBL, 220, 14)  # where Msglbl's text shows
LABEL1 = (*layout.box(_LAYOUT, "Label1")[:2], 60, 15)

LIME = (0, 255, 0)
RED = (255, 0, 0)
WHITE = (255, 255, 255)
BLUE = (0, 0, 255)  # the credit line's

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


def shows_picked(image, values):
    """Whether exactly the cells of these values show picked: red on lime, the rest white."""
    cells = [cell_of(v) for v in values]
    if any(cell_fill(image, i) != (LIME if i in cells else WHITE) for i in range(16)):
        return False
    return all(RED in image.region(*cell_origin(i), CELL, CELL) for i in cells)


def shows_listed(image, count):
    """Whether the solutions list shows (at least) this many entries."""
    x, y, w, _ = LIST_BOX1
    return all(has_ink(image, x + 4, y + 3 + 16 * row, w - 24, 13, WHITE) for row in range(count))


def solutions():
    """Every set of four cells adding up to 34, in the walk's order."""
    n = range(16)
    return [(i, j, k, l) for i in n for j in n if j > i for k in n if k > j for l in n if l > k
            if SQUARE[i] + SQUARE[j] + SQUARE[k] + SQUARE[l] == 34]


def reveal_clicks(count=20):
    """The cells to click for the first `count` solutions, ordered so that no cell is clicked
    twice in a row (two quick clicks on one spot make a double click, which picks once)."""
    clicks = []
    for cells in solutions()[:count]:
        cells = list(cells)
        while clicks and cells[0] == clicks[-1]:
            cells = cells[1:] + cells[:1]
        clicks += cells
    return clicks


def start(session, program, env=None, args=(), pass_fds=()):
    """Starts the program in the session and waits until its window shows the square; returns
    the process and the window."""
    app = session.start_program(program, env=env, args=args, pass_fds=pass_fds)
    win = session.find_window(app.pid, CAPTION)
    wait_until(lambda: cell_fill(session.screenshot(win), 0) == WHITE, "the square")
    return app, win


def reveal_show_me(session, win, timeout=30):
    """Picks twenty solutions and waits for "Show me"; returns the button's face colour."""
    shot = lambda: session.screenshot(win)
    face = shot().pixel(SHOW_BTN[0] + 2, SHOW_BTN[1] + 2)
    for cell in reveal_clicks():
        session.click(win, *cell_centre(cell))
    wait_until(lambda: has_ink(shot(), *SHOW_BTN, face), '"Show me" to appear', timeout=timeout)
    return face


def start_and_reveal(session, program):
    """Starts the program and reveals "Show me"; returns the process, the window, a function
    that takes a screenshot of it, and the button's face colour."""
    app, win = start(session, program)
    face = reveal_show_me(session, win)
    return app, win, lambda: session.screenshot(win), face


def button_centre():
    """The centre of "Show me" (which reads "Stop" during a walk)."""
    x, y, w, h = SHOW_BTN
    return (x + w // 2, y + h // 2)


def watch_finds(session, win, before, count, timeout):
    """Waits for Label1 to change `count` times from `before`; returns when each was seen."""
    seen, times = [before], []
    deadline = time.monotonic() + timeout
    while len(times) < count:
        if time.monotonic() > deadline:
            raise TestFailure(f"saw {len(times)} finds of {count}")
        now = session.area(win, *LABEL1)
        if now != seen[-1]:
            times.append(time.monotonic())
            seen.append(now)
        time.sleep(0.002)
    return times
