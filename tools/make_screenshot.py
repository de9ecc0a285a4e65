#!/usr/bin/env python3
"""Makes the README's picture of the window (docs/screenshot.png) with the built program, on an
X server of its own (Xvfb). Run it again whenever the window's look changes: the e2e_screenshot
test fails until the picture shows what the program shows.

    tools/make_screenshot.py build/test/src/window/VelmorsSquare
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))

import screenshot  # noqa: E402
from xsession import XSession  # noqa: E402


def main(program):
    with XSession() as session:
        _, win = screenshot.show(session, program)
        screenshot.write_png(session.screenshot(win), screenshot.PICTURE)
    print(os.path.normpath(screenshot.PICTURE))


if __name__ == "__main__":
    main(sys.argv[1])
