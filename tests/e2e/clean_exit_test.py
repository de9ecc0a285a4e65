"""The real program closed the way a window manager closes it (WM_DELETE_WINDOW) while idle,
during a walk and during a timed message (also with a click on "Show me" queued behind the
close, or picks): each time the window goes once the close is handled, and the program ends with
status 0 within a second of that, printing nothing; picks queued behind the close neither show a
timed message nor ring the bell.

    clean_exit_test.py PROGRAM XKB_BELL_LISTENER
"""

import sys
import time

from Xlib import X

import velmor
from x_bells import XBells
from xsession import TestFailure, XSession, run, wait_until


def close_and_time(session, app, win, request=True, within=1.0):
    """Requests the close (unless the caller has); returns (seconds until the window went,
    seconds from then to exit, at most `within`)."""
    asked = time.monotonic()
    if request:
        session.request_close(win)

    def gone():
        try:
            return win.get_attributes().map_state != X.IsViewable
        except Exception:  # destroyed already
            return True
    wait_until(gone, "the window to go", interval=0.005)
    handled = time.monotonic()
    wait_until(lambda: app.poll() is not None, "the program to end", interval=0.005)
    ended = time.monotonic()
    printed = session.printed(app)
    if app.returncode != 0 or printed:
        raise TestFailure(f"exit status {app.returncode}, printed {printed!r}")
    if ended - handled > within:
        raise TestFailure(f"the program took {ended - handled:.3f} s to end after the close")
    return handled - asked, ended - handled


def show_wrong_total(session, win):
    """Picks 16, 3, 2 and 5 and waits for the wrong total's timed message."""
    before = session.area(win, *velmor.MESSAGE)
    for value in (16, 3, 2, 5):
        session.click(win, *velmor.cell_centre(velmor.cell_of(value)))
    wait_until(lambda: session.area(win, *velmor.MESSAGE) != before, "the wrong-total message")


def test(program):
    with XSession() as session:
        app, win = velmor.start(session, program)
        print("idle: handled after %.3f s, ended %.3f s later" % close_and_time(session, app, win))

    with XSession() as session:
        app, win, shot, face = velmor.start_and_reveal(session, program)
        before = session.area(win, *velmor.LABEL1)
        session.click(win, *velmor.button_centre())
        wait_until(lambda: session.area(win, *velmor.LABEL1) != before, "the first find")
        handled, ended = close_and_time(session, app, win)
        if handled > 1.5:
            raise TestFailure(f"the close waited {handled:.3f} s for the walk")
        print("during a walk: handled after %.3f s, ended %.3f s later" % (handled, ended))

    with XSession() as session:
        app, win = velmor.start(session, program)
        show_wrong_total(session, win)
        handled, ended = close_and_time(session, app, win)
        if not 0.5 < handled < 2.5:
            raise TestFailure(f"the close was handled {handled:.3f} s after it was asked for")
        print("during a timed message: handled after %.3f s, ended %.3f s later" % (handled, ended))

    # A click on "Show me" queued behind the close starts no walk: the program still ends.
    with XSession() as session:
        app, win, shot, face = velmor.start_and_reveal(session, program)
        show_wrong_total(session, win)
        session.request_close(win)
        session.click(win, *velmor.button_centre())
        handled, ended = close_and_time(session, app, win, request=False)
        print("closed, then Show me clicked, during a timed message: ended %.3f s after the "
              "close was handled" % ended)

    # Picks queued behind the close: a wrong total, then a cell picked twice in one set. Without
    # a sound server the program rings the X bell, which the listener hears.
    with XSession() as session:
        bells = XBells(session, sys.argv[2])
        app, win = velmor.start(session, program)
        show_wrong_total(session, win)
        session.request_close(win)
        for value in (16, 3, 2, 5, 16, 3, 16):
            session.click(win, *velmor.cell_centre(velmor.cell_of(value)))
        handled, ended = close_and_time(session, app, win, request=False, within=0.3)
        rung = bells.rung_before_marker()
        print("closed, then seven cells clicked, during a timed message: ended %.3f s after the "
              "close was handled, %d X bells" % (ended, rung))
        if rung:
            raise TestFailure(f"{rung} X bells rang after the close")


if __name__ == "__main__":
    run(test)
