"""The window under a window manager (openbox) on a 1024 x 768 X server: its frame where the
centring puts it and its client area as designed; an open set of picks that survives the focus
going to another window and back; closed as a taskbar closes it.

    window_manager_test.py PROGRAM
"""

from Xlib import X, Xatom, Xutil
from Xlib.protocol import event as xevent

import velmor
from screen_reader import ScreenReader
from xsession import TestFailure, XSession, run, wait_stable, wait_until

FROM_PAGER = 2  # EWMH source indication: a pager or taskbar, acting for the user


def check(condition, what):
    if not condition:
        raise TestFailure(what)


def ask_window_manager(session, win, message, data):
    """An EWMH request about `win`, sent to the root as pagers and taskbars send it."""
    request = xevent.ClientMessage(window=win, client_type=session.dpy.intern_atom(message),
                                   data=(32, data + [0] * (5 - len(data))))
    session.root.send_event(request,
                            event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    session.dpy.flush()


def active_window(session):
    prop = session.root.get_full_property(session.dpy.intern_atom("_NET_ACTIVE_WINDOW"),
                                          Xatom.WINDOW)
    return prop.value[0] if prop and len(prop.value) else None


def frame_extents(session, win):
    """(left, right, top, bottom) of the frame around `win`, once the manager has framed it."""
    prop = win.get_full_property(session.dpy.intern_atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
    return tuple(prop.value) if prop and len(prop.value) == 4 else None


def another_window(session):
    """A plain window of this test's own in the top-left corner, clear of the program's."""
    other = session.root.create_window(0, 0, 160, 100, 0, X.CopyFromParent, X.InputOutput,
                                       X.CopyFromParent,
                                       background_pixel=session.dpy.screen().white_pixel)
    other.set_wm_name("Another window")
    other.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=0, y=0, width=160,
                              height=100)
    other.set_wm_hints(flags=Xutil.InputHint, input=1)
    other.map()
    session.dpy.flush()
    return other


def test(program):
    with XSession(1024, 768) as session:
        session.start_accessibility_bus()
        reader = ScreenReader(session)

        session.start_window_manager()
        app = session.start_program(program)
        win = session.find_window(app.pid, velmor.CAPTION)
        shot = lambda: session.screenshot(win)

        # The frame's top-left corner, not the client area's, where the centring formula puts
        # the design's 640 x 480 outer size: ((1024 - 640) div 2, (768 - 480) div 2).
        wait_until(lambda: frame_extents(session, win), "the frame's extents")
        (left, _, top, _), (x, y, width, height) = wait_stable(
            lambda: (frame_extents(session, win), session.geometry(win)), "the placement")
        check((x - left, y - top) == (192, 144),
              f"frame at ({x - left}, {y - top}), expected (192, 144)")
        check((width, height) == (632, 453), f"client area {width} x {height}")

        def accessible_window():
            node = reader.application(app.pid)
            if node is None:
                return None
            return next((w for w in reader.children(node)
                         if w is not None and reader.name(w) == velmor.CAPTION), None)
        accessible = wait_until(accessible_window, "the window on the accessibility bus")

        def focused(target, program_active):
            # Qt takes a window as inactive a moment after its focus went (in case the focus
            # comes straight back): ask the program itself, not only the manager.
            return lambda: (active_window(session) == target.id and
                            reader.has_state(accessible, "STATE_ACTIVE") == program_active)
        ask_window_manager(session, win, "_NET_ACTIVE_WINDOW", [FROM_PAGER, X.CurrentTime])
        wait_until(focused(win, True), "the program's window active")

        # An open set of two picks, then the focus to another window and back.
        for value in (16, 3):
            session.click(win, *velmor.cell_centre(velmor.cell_of(value)))
        wait_until(lambda: velmor.shows_picked(shot(), (16, 3)), "16 and 3 red on lime")
        other = another_window(session)
        wait_until(lambda: session.find_window(None, "Another window"), "the other window")
        ask_window_manager(session, other, "_NET_ACTIVE_WINDOW", [FROM_PAGER, X.CurrentTime])
        wait_until(focused(other, False), "the other window active, the program's not")
        ask_window_manager(session, win, "_NET_ACTIVE_WINDOW", [FROM_PAGER, X.CurrentTime])
        wait_until(focused(win, True), "the program's window active again")

        # The two picks before are still open: two more complete a set of four, judged.
        for value in (2, 13):
            session.click(win, *velmor.cell_centre(velmor.cell_of(value)))
        wait_until(lambda: velmor.shows_picked(shot(), (16, 3, 2, 13)),
                   "the four-cell set red on lime")
        wait_until(lambda: velmor.shows_listed(shot(), 1), "the set listed as a solution")

        session.finish(app, win, close=lambda w: ask_window_manager(
            session, w, "_NET_CLOSE_WINDOW", [X.CurrentTime, FROM_PAGER]))


if __name__ == "__main__":
    run(test)
