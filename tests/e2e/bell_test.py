"""The bell of a refused pick (a cell picked again within its open set), heard from outside the
program. With a sound server, the sound theme's bell reaches the server's sink once per refusal
and the X bell stays silent; without one, the X bell rings once per refusal instead. Normal
picks ring neither.

    bell_test.py PROGRAM XKB_BELL_LISTENER
"""

import os
import subprocess
import sys

import velmor
from sound_server import RATE, SoundServer
from xsession import TestFailure, XSession, run, wait_until

# The values clicked in turn, each with whether it repeats one of the open set. No value is
# clicked twice running, which would make a double click; the set ends as the top row.
CLICKS = [(16, False), (3, False), (16, True), (2, False), (3, True), (13, False)]
MARKER_PERCENT = 100  # the test's own X bells; the program's ring at the base volume, 50


class XBells:
    """The X bells rung in the session, as printed by an XKB bell listener."""

    def __init__(self, session, listener):
        self.session = session
        self.path = os.path.join(session.tmp, "x-bells")
        self.markers = 0
        session.start([listener], stdout=open(self.path, "w"), stderr=subprocess.STDOUT)
        wait_until(lambda: self.lines()[:1] == ["ready"], "the X bell listener")

    def lines(self):
        with open(self.path) as out:
            return out.read().splitlines()

    def rung_before_marker(self):
        """Rings a bell of the test's own, after everything the X server has handled so far;
        once the listener has it, returns how many other bells it saw."""
        self.session.dpy.bell(MARKER_PERCENT)
        self.session.dpy.sync()
        self.markers += 1
        marker = f"bell {MARKER_PERCENT}"
        lines = wait_until(lambda: (lambda seen: seen if seen.count(marker) == self.markers
                                    else None)(self.lines()), f"X marker bell {self.markers}")
        return sum(1 for line in lines if line.startswith("bell ") and line != marker)


def journey(session, program, env, listener, server=None, recording=None):
    """Plays CLICKS, checking after each pick what was rung so far; returns the sounds heard."""
    bells = XBells(session, listener)
    app, win = velmor.start(session, program, env=env)
    shot = lambda: session.screenshot(win)
    picked, refusals, heard = [], 0, []
    for value, repeat in CLICKS:
        session.click(win, *velmor.cell_centre(velmor.cell_of(value)))
        if repeat:
            refusals += 1
            continue
        # The pick on screen: the program has handled every click before it.
        picked.append(value)
        cells = [velmor.cell_of(v) for v in picked]
        wait_until(lambda: all(velmor.cell_fill(shot(), c) == velmor.LIME for c in cells),
                   f"{picked} picked")
        x_bells = bells.rung_before_marker()
        if server is not None:
            server.play_marker()
            heard = recording.sounds_before_marker(bells.markers)
        expected = (refusals, 0) if server is not None else (0, refusals)
        if (len(heard), x_bells) != expected:
            raise TestFailure(f"after picking {picked} with {refusals} refusals: {len(heard)} "
                              f"sounds and {x_bells} X bells, expected {expected[0]} and "
                              f"{expected[1]}")
    session.finish(app, win)
    return heard


def test(program):
    listener = sys.argv[2]
    with XSession(1024, 768) as session:
        server = SoundServer(session)
        recording = server.record()
        heard = journey(session, program, server.client_env, listener, server, recording)
        for number, sound in enumerate(heard, 1):
            peak, rms = recording.measure(sound)
            seconds = (sound[1] - sound[0]) / RATE
            print(f"with a sound server, refusal {number}: a sound of {seconds:.2f} s, "
                  f"peak {peak:.3f}, RMS {rms:.3f} (full scale 1)")
            if rms < 0.01:
                raise TestFailure(f"the sound of refusal {number} is all but silent")
    with XSession(1024, 768) as session:
        journey(session, program, session.env, listener)
        print("without a sound server: the X bell, once per refusal")


if __name__ == "__main__":
    run(test)
