"""The X bells rung in a session, heard by an XKB bell listener (xkb_bell_listener.cpp)."""

import os
import subprocess
import time

from xsession import wait_until

MARKER_PERCENT = 100  # the test's own X bells; the program's ring at the base volume, 50
X_BELL_SECONDS = 1.0  # from a refused pick to the X bell where no sound server plays it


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

    def program_bells(self, lines=None):
        marker = f"bell {MARKER_PERCENT}"
        return sum(1 for line in (lines or self.lines()) if line.startswith("bell ") and
                   line != marker)

    def wait_for(self, count, since):
        """Waits until the program has rung `count` bells, at most X_BELL_SECONDS after `since`;
        returns the seconds from `since` to when the last was seen."""
        wait_until(lambda: self.program_bells() >= count, f"X bell {count}",
                   timeout=since + X_BELL_SECONDS - time.monotonic(), interval=0.005)
        return time.monotonic() - since

    def rung_before_marker(self):
        """Rings a bell of the test's own, after everything the X server has handled so far;
        once the listener has it, returns how many other bells it saw."""
        self.session.dpy.bell(MARKER_PERCENT)
        self.session.dpy.sync()
        self.markers += 1
        marker = f"bell {MARKER_PERCENT}"
        lines = wait_until(lambda: (lambda seen: seen if seen.count(marker) == self.markers
                                    else None)(self.lines()), f"X marker bell {self.markers}")
        return self.program_bells(lines)
