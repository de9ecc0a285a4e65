"""The program starts in a real X server, takes real clicks, and judges picks on screen."""

import time

import velmor
from xsession import TestFailure, XSession, run, wait_until


def pick(session, win, values):
    for value in values:
        session.click(win, *velmor.cell_centre(velmor.cell_of(value)))


def test(program):
    with XSession() as session:
        app = session.start_program(program)
        win = session.find_window(app.pid, velmor.CAPTION)
        shot = lambda: session.screenshot(win)

        # The square is laid out: every cell white with its number drawn in black.
        def square_shown():
            image = shot()
            return all(velmor.cell_fill(image, i) == velmor.WHITE and
                       velmor.has_ink(image, *velmor.cell_origin(i), velmor.CELL, velmor.CELL,
                                      velmor.WHITE) for i in range(16))
        wait_until(square_shown, "the square in the grid")
        face = shot().pixel(velmor.MSGLBL[0] - 4, velmor.MSGLBL[1] + 4)
        if velmor.has_ink(shot(), *velmor.MESSAGE, face):
            raise TestFailure("the message label is not empty at start")

        # The top row is a solution: its four cells turn lime, the list gets its entry and the
        # count message appears.
        pick(session, win, [16, 3, 2, 13])
        top_row = [velmor.cell_of(v) for v in (16, 3, 2, 13)]
        wait_until(lambda: all(velmor.cell_fill(shot(), i) == velmor.LIME for i in top_row),
                   "the solution's cells in lime")
        list_x, list_y, list_w, _ = velmor.LIST_BOX1
        wait_until(lambda: velmor.has_ink(shot(), list_x + 4, list_y + 3, list_w - 8, 14,
                                          velmor.WHITE), "the solution listed in ListBox1")
        wait_until(lambda: velmor.has_ink(shot(), *velmor.MESSAGE, face), "the count message")
        counted = shot().region(*velmor.MESSAGE)
        if any(velmor.cell_fill(shot(), i) != velmor.WHITE for i in range(16) if i not in top_row):
            raise TestFailure("a cell outside the solution is highlighted")

        # A wrong total shows its message for a second and a half with the busy cursor, while
        # the window is frozen; then the count message returns.
        session.move(win, *velmor.cell_centre(velmor.cell_of(5)))
        normal_cursor = session.cursor_image()
        pick(session, win, [16, 3, 2, 5])
        wait_until(lambda: shot().region(*velmor.MESSAGE) != counted, "the wrong-total message")
        shown_at = time.monotonic()
        busy_cursor = session.cursor_image()
        wait_until(lambda: shot().region(*velmor.MESSAGE) == counted, "the count message again",
                   timeout=5)
        shown_for = time.monotonic() - shown_at
        if busy_cursor == normal_cursor:
            raise TestFailure("the cursor did not change during the timed message")
        wait_until(lambda: session.cursor_image() == normal_cursor, "the normal cursor again")
        if not 1.0 <= shown_for <= 3.0:
            raise TestFailure(f"the timed message showed for {shown_for:.2f} s")
        print(f"timed message on screen for {shown_for:.2f} s")

        session.finish(app, win)


if __name__ == "__main__":
    run(test)
