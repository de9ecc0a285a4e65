"""The walk in real time: twenty solutions reveal "Show me", the walk shows a find about every
second, "Stop" (Enter on the focused button) ends it and leaves no cell marked; a second run is
closed mid-walk and exits with status 0."""

import subprocess
import time

import velmor
from xsession import TestFailure, XSession, run, wait_stable, wait_until


def test(program):
    with XSession(1024, 768) as session:
        app, win, shot, face = velmor.start_and_reveal(session, program)
        # The button as it will look after the walk: focused, with the pointer over it.
        session.focus(win)
        session.key("Tab")
        session.move(win, *velmor.button_centre())
        show_me = wait_stable(lambda: shot().region(*velmor.SHOW_BTN), "the focused button")
        blank_label = shot().region(*velmor.LABEL1)
        clicked = time.monotonic()
        session.click(win, *velmor.button_centre())
        times = velmor.watch_finds(session, win, blank_label, 3, timeout=10)
        gaps = [b - a for a, b in zip(times, times[1:])]
        print("first find %.3f s after the click; then %s s apart" %
              (times[0] - clicked, ", ".join("%.3f" % g for g in gaps)))
        if any(not 0.8 <= g <= 1.6 for g in gaps):
            raise TestFailure(f"finds {gaps} apart, expected about a second")
        if shot().region(*velmor.SHOW_BTN) == show_me:
            raise TestFailure('the button still reads "Show me" during the walk')

        session.key("KP_Enter")  # "Stop", on the focused button
        list_x, list_y, list_w, list_h = velmor.LIST_BOX2
        wait_until(lambda: shot().region(*velmor.LABEL1) == blank_label, "Label1 emptied", timeout=5)
        # The last find's repaint comes after the Stop: no cell is left marked.
        wait_until(lambda: all(velmor.cell_fill(shot(), i) == velmor.WHITE for i in range(16)),
                   "every cell black on white", timeout=5)
        wait_until(lambda: not velmor.has_ink(shot(), list_x + 4, list_y + 3, list_w - 24, 60,
                                              velmor.WHITE), "ListBox2 emptied", timeout=5)
        wait_until(lambda: shot().region(*velmor.SHOW_BTN) == show_me, '"Show me" again', timeout=5)
        session.finish(app, win)

    with XSession(1024, 768) as session:
        app, win, shot, face = velmor.start_and_reveal(session, program)
        blank_label = shot().region(*velmor.LABEL1)
        session.click(win, *velmor.button_centre())
        velmor.watch_finds(session, win, blank_label, 2, timeout=10)
        session.request_close(win)
        closed = time.monotonic()
        try:
            status = app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise TestFailure("the program did not end after the close")
        took = time.monotonic() - closed
        printed = session.printed(app)
        print(f"closed mid-walk: exit status {status} after {took:.3f} s")
        if status != 0:
            raise TestFailure(f"exit status {status}")
        if printed:
            raise TestFailure(f"the program printed: {printed!r}")


if __name__ == "__main__":
    run(test)
