"""The bell of a refused pick (a cell picked again within its open set), heard from outside the
program. With a sound server, the sound theme's bell reaches the server's sink once per refusal
and the X bell stays silent; without one, the X bell rings once per refusal instead. Normal
picks ring neither. Whatever the server does, a refusal never holds the window: with the server
stopped (SIGSTOP: it takes connections and answers nothing), each refused pick repaints at once
and rings the X bell instead, later picks work; the server resumed plays late only the refusal
it had been handed before it stopped, and is heard at the next refusal; and a close ends the
program at once.

    bell_test.py PROGRAM XKB_BELL_LISTENER
"""

import select
import subprocess
import sys
import time

from Xlib import display as xdisplay
from Xlib.ext import damage

import velmor
from sound_server import RATE, SoundServer
from x_bells import XBells
from xsession import TestFailure, XSession, run, wait_until

# The values clicked in turn, each with whether it repeats one of the open set. No value is
# clicked twice running, which would make a double click; the set ends as the top row.
CLICKS = [(16, False), (3, False), (16, True), (2, False), (3, True), (13, False)]
REPAINT_SECONDS = 0.1  # from a refused pick to the grid drawn again
CLOSE_SECONDS = 1.0  # from the close to the end of the program
CELLS = 4 * velmor.CELL + 3 * velmor.LINE  # the grid's width and height inside its border


class GridPaints:
    """The program's drawing into the grid, seen through the X Damage extension on a connection
    of the test's own."""

    def __init__(self, session, win):
        self.dpy = xdisplay.Display(session.display_name)
        self.dpy.damage_query_version()
        window = self.dpy.create_resource_object("window", win.id)
        window.damage_create(damage.DamageReportRawRectangles)
        self.dpy.sync()

    def drain(self):
        self.dpy.sync()
        while self.dpy.pending_events():
            self.dpy.next_event()

    def wait(self, since, timeout):
        """Waits until the whole grid has been drawn again (a pick repaints it all; the press
        that makes a cell current, only that cell and the one before); returns the seconds from
        `since`."""
        left, top = velmor.GRID[0] + velmor.GRID_BORDER, velmor.GRID[1] + velmor.GRID_BORDER
        deadline = time.monotonic() + timeout
        while True:
            while self.dpy.pending_events():
                area = self.dpy.next_event().area
                if (area.x <= left and area.y <= top and area.x + area.width >= left + CELLS and
                        area.y + area.height >= top + CELLS):
                    return time.monotonic() - since
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise TestFailure(f"the grid was not drawn again within {timeout} s")
            select.select([self.dpy.fileno()], [], [], remaining)


class Player:
    """Clicks the square's values in the program's window, and sees each click handled."""

    def __init__(self, session, win):
        self.session, self.win = session, win
        self.paints = GridPaints(session, win)
        self.picked, self.last = [], None

    def pick(self, value):
        """A value not in the open set: waits until the set shows picked (a full set stays so
        until the next click)."""
        if len(self.picked) == 4:
            self.picked = []
        self.picked.append(value)
        self.click(value)
        cells = [velmor.cell_of(v) for v in self.picked]
        wait_until(lambda: all(velmor.cell_fill(self.session.screenshot(self.win), c) ==
                               velmor.LIME for c in cells), f"{self.picked} picked")

    def refuse(self, value=None):
        """A value of the open set, refused (by default one not clicked last, which would make
        a double click): returns when it was clicked, once the grid was drawn again, within
        REPAINT_SECONDS."""
        if value is None:
            value = next(v for v in self.picked if v != self.last)
        if value not in self.picked or len(self.picked) == 4:
            raise ValueError(f"{value} would not be refused after {self.picked}")
        self.paints.drain()
        clicked = self.click(value)
        took = self.paints.wait(clicked, timeout=10)
        print(f"    refused {value}: the grid drawn again {took * 1000:.1f} ms after the click")
        if took > REPAINT_SECONDS:
            raise TestFailure(f"the refusal of {value} held the window for {took:.3f} s")
        return clicked

    def click(self, value):
        self.last = value
        self.session.click(self.win, *velmor.cell_centre(velmor.cell_of(value)))
        return time.monotonic()


def close_promptly(session, app, win):
    """Closes the window; requires the program to end within CLOSE_SECONDS, with status 0 and
    nothing printed."""
    asked = time.monotonic()
    session.request_close(win)
    try:
        status = app.wait(timeout=CLOSE_SECONDS)
    except subprocess.TimeoutExpired:
        raise TestFailure(f"the program had not ended {CLOSE_SECONDS} s after the close")
    printed = session.printed(app)
    if status != 0 or printed:
        raise TestFailure(f"the program ended with status {status}, printing {printed!r}")
    print(f"    closed: ended {time.monotonic() - asked:.3f} s after the close")


def journey(session, program, env, listener, server=None):
    """Plays CLICKS, checking after each pick what was rung so far; returns the sounds heard."""
    bells = XBells(session, listener)
    app, win = velmor.start(session, program, env=env)
    player = Player(session, win)
    refusals, heard = 0, []
    for value, repeat in CLICKS:
        if repeat:
            refused = player.refuse(value)
            refusals += 1
            if server is None:
                bells.wait_for(refusals, since=refused)
            continue
        # The pick on screen: the program has handled every click before it.
        player.pick(value)
        if server is not None:
            # The sounds, then a marker tone: longer than the program waits for the server, so
            # an X bell rung instead would be in before the X marker.
            heard = server.heard(refusals)
        x_bells = bells.rung_before_marker()
        expected = (refusals, 0) if server is not None else (0, refusals)
        if (len(heard), x_bells) != expected:
            raise TestFailure(f"after picking {player.picked} with {refusals} refusals: "
                              f"{len(heard)} sounds and {x_bells} X bells, expected "
                              f"{expected[0]} and {expected[1]}")
    session.finish(app, win)
    return heard


def stopped_server_journey(session, program, listener, heard_first):
    """The server stopped before the first refusal, or after one was heard (the program then
    waits on a connection it has open): refusals ring the X bell and hold nothing. Then the
    server is resumed and heard at the next refusal, stopped again, and the program closed
    while it waits on it."""
    server = SoundServer(session)
    server.record()
    bells = XBells(session, listener)
    app, win = velmor.start(session, program, env=server.client_env)
    player = Player(session, win)
    player.pick(16)
    player.pick(3)
    if heard_first:
        player.refuse(16)
        if len(server.heard(1)) != 1:
            raise TestFailure("the refusal before the server stopped was not heard")

    server.stop()
    rung = 0
    for picked in (2, 13):  # the set ends as the top row: a solution
        clicked = player.refuse()
        rung += 1
        took = bells.wait_for(rung, since=clicked)
        print(f"    the X bell {took * 1000:.0f} ms after the refusal")
        player.pick(picked)
    if bells.rung_before_marker() != rung:
        raise TestFailure(f"{rung} refusals with the server stopped, and not {rung} X bells")
    wait_until(lambda: velmor.shows_listed(session.screenshot(win), 1), "the top row listed")

    # The same server resumed: a request it was handed before it stopped (the refusal just after
    # the stop, when the connection was open) is beyond recall and plays now; those it was not
    # handed were withdrawn when the X bell rang instead, and play neither now nor later.
    resumed_at = len(server.recording.samples())
    server.resume()
    server.play_marker()
    server.markers += 1
    late = [sound for sound in server.recording.sounds_before_marker(server.markers)
            if sound[1] > resumed_at]
    handed = 1 if heard_first else 0
    if len(late) != handed:
        raise TestFailure(f"the resumed server played {len(late)} refusals late, not {handed}")
    print(f"    the server resumed: {len(late)} refusal played late (handed to it before it "
          f"stopped: {handed})")
    player.pick(5)
    player.pick(10)
    refused_at = len(server.recording.samples())
    player.refuse()
    wait_until(lambda: any(end > refused_at for _, end in server.recording.sounds(markers=False)),
               "the next refusal heard")
    if bells.rung_before_marker() != rung:
        raise TestFailure("the next refusal rang the X bell with the server back")
    print("    the next refusal heard")

    server.stop()
    clicked = player.refuse()
    bells.wait_for(rung + 1, since=clicked)
    close_promptly(session, app, win)
    server.resume()  # so that the session can end it


def test(program):
    listener = sys.argv[2]
    with XSession(1024, 768) as session:
        print("with a sound server:")
        server = SoundServer(session)
        server.record()
        heard = journey(session, program, server.client_env, listener, server)
        for number, sound in enumerate(heard, 1):
            peak, rms = server.recording.measure(sound)
            seconds = (sound[1] - sound[0]) / RATE
            print(f"    refusal {number}: a sound of {seconds:.2f} s, peak {peak:.3f}, RMS "
                  f"{rms:.3f} (full scale 1)")
            if rms < 0.01:
                raise TestFailure(f"the sound of refusal {number} is all but silent")
    with XSession(1024, 768) as session:
        print("without a sound server: the X bell, once per refusal")
        journey(session, program, session.env, listener)
    for heard_first in (False, True):
        with XSession(1024, 768) as session:
            print("with the sound server stopped " +
                  ("after a refusal was heard:" if heard_first else "before the first refusal:"))
            stopped_server_journey(session, program, listener, heard_first)


if __name__ == "__main__":
    run(test)
