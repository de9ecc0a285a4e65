"""The real window on a 1024 x 768 X server: where it appears, how the desktop names it, and
picks made by clicks, arrow keys and the wheel (with Alt held too); the credit line, double-clicked,
runs the desktop's URL opener once.

    window_test.py PROGRAM CREDIT_ADDRESS
"""

import sys

import velmor
from xsession import TestFailure, UrlOpener, XSession, run, wait_until


def check(condition, what):
    if not condition:
        raise TestFailure(what)


def test(program):
    address = sys.argv[2]
    with XSession(1024, 768) as session:
        opener = UrlOpener(session)
        app = session.start_program(program, env=opener.env)
        win = session.find_window(app.pid, velmor.CAPTION)
        shot = lambda: session.screenshot(win)

        # Centred by the outer design size 640 x 480; with no window manager, no frame.
        x, y, width, height = session.geometry(win)
        check((x, y) == (192, 144), f"window at ({x}, {y}), expected (192, 144)")
        check((width, height) == (632, 453), f"client area {width} x {height}")
        wm_class = win.get_wm_class()
        check(wm_class and wm_class[1] == "Velmorssquare", f"window class {wm_class}")
        utf8 = session.dpy.intern_atom("UTF8_STRING")
        icon_name = win.get_full_property(session.dpy.intern_atom("_NET_WM_ICON_NAME"), utf8)
        check(icon_name and icon_name.value.decode() == "Velmorssquare",
              f"icon name {icon_name and icon_name.value}")
        icon = win.get_full_property(session.dpy.intern_atom("_NET_WM_ICON"), 0)
        check(icon and 32 in list(icon.value[0:2]), "no 32 x 32 window icon")

        listed = lambda count: lambda: velmor.shows_listed(shot(), count)
        picked = lambda values: lambda: velmor.shows_picked(shot(), values)

        # By clicks: the top row, from right to left. (Two clicks on one spot in quick
        # succession would make a double click, whose second press picks nothing.)
        for value in (13, 2, 3, 16):
            session.click(win, *velmor.cell_centre(velmor.cell_of(value)))
        wait_until(picked((16, 3, 2, 13)), "the top row red on lime")
        wait_until(listed(1), "the first solution listed")

        # By keys, from the current cell (column 0, row 0): down the last column.
        session.focus(win)
        for key in ("End", "Down", "Down", "Down"):
            session.key(key)
        wait_until(picked((13, 8, 12, 1)), "the last column red on lime")
        wait_until(listed(2), "the second solution listed")

        # By the wheel: a click on 3, then three notches down the second column.
        session.click(win, *velmor.cell_centre(velmor.cell_of(3)))
        for _ in range(3):
            session.xdotool("click", "5")
        wait_until(picked((3, 10, 6, 15)), "the second column red on lime")
        wait_until(listed(3), "the third solution listed")

        # The wheel with Alt held (which X hands over as a horizontal turn): the third column.
        session.click(win, *velmor.cell_centre(velmor.cell_of(2)))
        session.xdotool("keydown", "alt", "click", "5", "click", "5", "click", "5", "keyup", "alt")
        wait_until(picked((2, 11, 7, 14)), "the third column red on lime")
        wait_until(listed(4), "the fourth solution listed")

        # The credit line, double-clicked: the opener runs once, with the address as its one
        # argument.
        session.xdotool("mousemove", "--window", win.id, *velmor.CREDIT_CENTRE,
                        "click", "--repeat", "2", "--delay", "40", "1")
        arguments = wait_until(opener.runs, "the URL opener to run")[0]
        check(arguments == [address], f"the opener got {arguments}, expected [{address!r}]")
        session.finish(app, win)  # the program has handled every click by the time it ends
        count = len(opener.runs())
        check(count == 1, f"the opener ran {count} times for a double click")

    # On a screen scaled by two, the whole window scales together and still picks. Where it
    # would not fit (1024 x 768 is 512 x 384 device-independent pixels), its first size is the
    # screen's less the design's frame allowance of 8 x 27, centred by that outer size: at the
    # top-left corner. The scroll bars show the rest; the credit line stays on screen.
    for screen, expected in (((2048, 1536), (384, 288, 1264, 906)),
                             ((1024, 768), (0, 0, 2 * 504, 2 * 357))):
        with XSession(*screen) as session:
            app = session.start_program(program, env=dict(session.env, QT_SCALE_FACTOR="2"))
            win = session.find_window(app.pid, velmor.CAPTION)
            x, y, width, height = session.geometry(win)
            check((x, y, width, height) == expected,
                  f"scaled window at ({x}, {y}), {width} x {height} on {screen}")
            def scaled_fill(index):
                cx, cy = velmor.cell_origin(index)
                return session.screenshot(win).pixel(2 * cx + 4, 2 * cy + 4)
            wait_until(lambda: scaled_fill(5) == velmor.WHITE, "the scaled square")
            wait_until(lambda: velmor.BLUE in session.area(win, 0, height - 40, width, 40),
                       "the credit line along the bottom")
            cx, cy = velmor.cell_centre(5)
            session.click(win, 2 * cx, 2 * cy)
            wait_until(lambda: scaled_fill(5) == velmor.LIME, "the scaled pick in lime")
            session.finish(app, win)

if __name__ == "__main__":
    run(test)
