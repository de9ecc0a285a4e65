"""The program on Qt's Wayland platform under weston, with the mouse held still: a pick by keys;
a timed message and the wait cursor on screen for the whole freeze; the walk's finds each on
screen in turn; and the close button of the title bar ending the program cleanly mid-walk. On an
output shorter than the window, the whole window, Qt's title bar to its bottom edge, is on the
output at first. Started as a compositor starts a client, with a connection handed over in
WAYLAND_SOCKET (which can be used once only), it shows its window there."""

import os
import socket
import time

import velmor
from wayland_session import FRAME_EDGE, SOCKET, TITLE_BAR, WaylandSession
from xsession import TestFailure, run, wait_stable, wait_until


def lime_cells(image):
    return frozenset(i for i in range(16) if velmor.cell_fill(image, i) == velmor.LIME)


def cells_of(values):
    return frozenset(velmor.cell_of(v) for v in values)


def pick_by_keys(session, win):
    """Clicks 13, which gives the grid the keyboard, then picks down the last column by keys.
    (Until weston's activation reaches it, the window has no focused control of its own.)"""
    shot = lambda: session.screenshot(win)
    session.click(win, *velmor.cell_centre(velmor.cell_of(13)))
    for key in ("Down", "Down", "Down"):
        session.key(key)
    wait_until(lambda: lime_cells(shot()) == cells_of((13, 8, 12, 1)), "the last column in lime")
    face = shot().pixel(velmor.MSGLBL[0] - 4, velmor.MSGLBL[1] + 4)
    wait_until(lambda: velmor.has_ink(shot(), *velmor.MESSAGE, face), "the count message")


def timed_message(session, win):
    """Picks 16, 3, 2 and, with the pointer resting on it, 5; returns (seconds from the click to
    the message on screen, seconds it stayed)."""
    for value in (16, 3, 2):
        session.click(win, *velmor.cell_centre(velmor.cell_of(value)))
    wait_until(lambda: lime_cells(session.screenshot(win)) == cells_of((16, 3, 2)),
               "the first three picks in lime")
    target = velmor.cell_centre(velmor.cell_of(5))
    session.move(win, *target)
    arrow = wait_stable(lambda: session.pointer_image(win, *target), "the pointer over the cell")
    counted = session.area(win, *velmor.MESSAGE)
    clicked = time.monotonic()
    session.xdotool("click", "--delay", "0", "1")  # where the pointer rests
    wait_until(lambda: session.area(win, *velmor.MESSAGE) != counted, "the wrong-total message",
               interval=0.005)
    shown = time.monotonic()
    if session.pointer_image(win, *target) == arrow:
        raise TestFailure("the pointer is still the arrow while the message shows")
    wait_until(lambda: session.area(win, *velmor.MESSAGE) == counted, "the count message again",
               timeout=5, interval=0.005)
    gone = time.monotonic()
    if gone - shown < 1.2:
        raise TestFailure(f"the timed message was on screen for {gone - shown:.3f} s only")
    return shown - clicked, gone - shown


def walk(session, win, finds=3):
    """Starts the walk and watches the grid until the find after the first `finds`; returns
    every sample as (seconds since the click, lime cells)."""
    expected = [frozenset(cells) for cells in velmor.solutions()[:finds]]
    before = lime_cells(session.screenshot(win))
    seen, trace = [], []
    session.click(win, *velmor.button_centre())
    clicked = time.monotonic()
    while len(seen) <= finds and time.monotonic() < clicked + finds + 10:
        cells = lime_cells(session.screenshot(win))
        now = time.monotonic()
        trace.append((now - clicked, cells))
        if seen and cells == seen[-1][0]:
            seen[-1][2] = now
        elif seen or cells != before:
            seen.append([cells, now, now])
    print("walk: the find on screen once a second:", finds_per_second(trace))
    shown = [sorted(velmor.SQUARE[i] for i in cells) for cells, _, _ in seen]
    if [cells for cells, _, _ in seen[:finds]] != expected:
        raise TestFailure(f"the walk showed {shown}, expected its first {finds} finds in turn")
    for number, (_, first, last) in enumerate(seen[:finds], 1):
        if last - first < 0.6:
            raise TestFailure(f"find {number} was on screen for {last - first:.3f} s only")
    return trace


def finds_per_second(trace):
    """The walk's find on screen once a second, from the first find seen on (None: no find)."""
    finds = [frozenset(cells) for cells in velmor.solutions()]
    times = [t for t, cells in trace if cells in finds]
    shown, second = [], (times[0] + 0.5 if times else float("inf"))
    for t, cells in trace:
        if t >= second:
            shown.append(finds.index(cells) + 1 if cells in finds else None)
            second += 1.0
    return shown


def whole_frame_on_a_short_output(program):
    """Weston at 640 x 400, its panel along the bottom and clear, so that the window goes to the
    output's top and nothing hides its bottom edge: the frame, as tall as the output, shows from
    the title bar's top row to the bottom edge's last, with the credit line just above that."""
    with WaylandSession((640, 400), clear_bottom_panel=True) as session:
        app, win = velmor.start(session, program)
        shot = session.output_shot()
        x = win.x + 60  # clear of the panel's launcher and clock, and of the credit's text
        top = win.y - TITLE_BAR
        frame = shot.pixel(x, top)
        last = shot.height - 1
        edge = [shot.pixel(x, last - row) for row in range(FRAME_EDGE)]
        credit = shot.pixel(x, last - FRAME_EDGE)
        print(f"on 640 x 400: the title bar's top at {top}; the last rows {edge + [credit]}, "
              f"the frame {frame}")
        if top < 0:
            raise TestFailure(f"the title bar's top is {-top} px above the output")
        if edge != [frame] * FRAME_EDGE or credit == frame:
            raise TestFailure("the output's last rows are not the frame's bottom edge under the "
                              "credit line: the window runs on below the output")
        session.finish(app, win)


def started_on_a_handed_connection(program):
    """The program with no display named, only WAYLAND_SOCKET: a descriptor of a connection to
    weston, as a compositor hands it to a client it starts. libwayland takes that descriptor on
    its first connection and closes it with that connection, so anything that connects before
    Qt leaves Qt without a display."""
    with WaylandSession() as session:
        handed = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        handed.connect(os.path.join(session.tmp, SOCKET))
        env = dict(session.program_env, WAYLAND_SOCKET=str(handed.fileno()))
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            del env[name]
        try:
            app, win = velmor.start(session, program, env=env, pass_fds=(handed.fileno(),))
        finally:
            handed.close()  # the program has its own copy
        print("on a connection handed over in WAYLAND_SOCKET: the window shows")
        session.finish(app, win)


def test(program):
    with WaylandSession() as session:
        app, win = velmor.start(session, program)
        pick_by_keys(session, win)

        delay, stayed = timed_message(session, win)
        print(f"timed message on screen {delay:.3f} s after the fourth pick, for {stayed:.3f} s")

        shot = lambda: session.screenshot(win)
        velmor.reveal_show_me(session, win)
        last = frozenset(velmor.solutions()[19])
        wait_until(lambda: lime_cells(shot()) == last, "the twentieth solution in lime")

        walk(session, win)

        session.finish(app, win)

    whole_frame_on_a_short_output(program)
    started_on_a_handed_connection(program)


if __name__ == "__main__":
    run(test)
