"""A journey through everything the program does, for tests that watch it from outside."""

import velmor
from xsession import wait_until


def play(session, win, opener, timeout=60):
    """Picks, a repeat, a wrong total, keys and the wheel; twenty solutions, a walk stopped after
    two finds, and the credit line, which runs the URL opener stand-in `opener`."""
    shot = lambda: session.screenshot(win)
    wait_until(lambda: velmor.cell_fill(shot(), 0) == velmor.WHITE, "the square", timeout=timeout)
    velmor.reveal_show_me(session, win, timeout)
    counted = session.area(win, *velmor.MESSAGE)
    for value in (5, 16, 5, 3, 2):  # a repeat (refused, with a beep), then a wrong total
        session.click(win, *velmor.cell_centre(velmor.cell_of(value)))
    wait_until(lambda: session.area(win, *velmor.MESSAGE) != counted, "the wrong-total message",
               timeout=timeout)
    wait_until(lambda: session.area(win, *velmor.MESSAGE) == counted, "the count message again",
               timeout=timeout)
    session.focus(win)
    for key in ("Home", "Down", "ctrl+End", "Page_Up"):
        session.key(key)
    for button in ("5", "4"):
        session.xdotool("click", button)
    before = session.area(win, *velmor.LABEL1)
    session.click(win, *velmor.button_centre())
    velmor.watch_finds(session, win, before, 2, timeout)
    session.click(win, *velmor.button_centre())  # Stop
    wait_until(lambda: session.area(win, *velmor.LABEL1) == before, "the walk stopped",
               timeout=timeout)
    session.click(win, *velmor.CREDIT_CENTRE)
    wait_until(opener.runs, "the URL opener", timeout=timeout)
