"""The program on a slow display (lagging_display.py): the X server gets what the program sends
LAG seconds late. A wrong total's message must be on screen before the freeze begins, so that
the window stays frozen for the whole 1.5 s the player sees it. The freeze's end is seen by the
arrow cursor coming back, the first thing the program sends after it, which the server shows LAG
after it was sent.

    slow_display_test.py PROGRAM
"""

import time

import velmor
from lagging_display import LaggingDisplay
from xsession import TestFailure, XSession, run, wait_until

LAG = 0.4
FREEZE = 1.5
SLACK = 0.1  # what a look at the screen every few milliseconds, and the lag's own jitter, allow


def test(program):
    with XSession() as session, LaggingDisplay(session.display_name) as slow:
        # Shared memory is passed as a descriptor, which the lagging display does not carry (nor
        # would a display far away share memory): the program sends its pixels in requests.
        env = dict(session.env, DISPLAY=slow.display_name, QT_XCB_NO_MITSHM="1")
        app, win = velmor.start(session, program, env=env)
        for value in (16, 3, 2):
            session.click(win, *velmor.cell_centre(velmor.cell_of(value)))
        wait_until(lambda: all(velmor.cell_fill(session.screenshot(win), velmor.cell_of(v)) ==
                               velmor.LIME for v in (16, 3, 2)), "the first three picks in lime")
        counted = session.area(win, *velmor.MESSAGE)
        arrow = session.cursor_image()

        slow.lag = LAG
        session.click(win, *velmor.cell_centre(velmor.cell_of(5)))
        wait_until(lambda: session.area(win, *velmor.MESSAGE) != counted,
                   "the wrong-total message", interval=0.002)
        shown = time.monotonic()
        if session.cursor_image() == arrow:
            raise TestFailure("the message is on screen before the wait cursor")
        wait_until(lambda: session.cursor_image() == arrow, "the arrow cursor again", timeout=10,
                   interval=0.002)
        frozen = time.monotonic() - LAG - shown
        print(f"with the display {LAG} s behind: frozen {frozen:.3f} s after the message showed")
        if not FREEZE - SLACK <= frozen <= FREEZE + SLACK:
            raise TestFailure(f"the window stayed frozen {frozen:.3f} s after the message was on "
                              f"screen, not {FREEZE} s")

        slow.lag = 0.0
        session.finish(app, win)


if __name__ == "__main__":
    run(test)
