"""The README's picture of the window (docs/screenshot.png) still shows what the program shows
in the pictured state: the same size, the same colours wherever the window shows no text (every
cell's fill, the instructions', the lists', the chosen entry's, the button's, the window's and
the credit line's), and nearly every pixel the same (text is drawn a little differently by each
release's font renderer).

    screenshot_test.py PROGRAM
"""

import screenshot
import velmor
from xsession import TestFailure, XSession, run

SAME_AT_LEAST = 0.95  # of all pixels; between Debian 12's and 13's renderings, 0.975


def plain_places():
    """Points of the window where no text is drawn, by what they show."""
    places = {f"cell {v}": velmor.cell_origin(velmor.cell_of(v)) for v in velmor.SQUARE}
    places = {what: (x + 2, y + 2) for what, (x, y) in places.items()}
    memo = velmor.MEMO
    x, y, w, h = velmor.LIST_BOX1
    bx, by, bw, bh = velmor.SHOW_BTN
    places.update({
        "the instructions": (memo[0] + memo[2] - 8, memo[1] + memo[3] - 8),
        "the solutions list": (x + 100, y + h - 6),
        "the chosen solution": (x + 100, y + 3 + 16 * 11 + 8),
        "the button": (bx + 8, by + bh // 2),
        "the window": (100, velmor.CREDIT[1] - 20),
        "the credit line": (20, velmor.CREDIT[1] + velmor.CREDIT[3] // 2),
    })
    return places


def test(program):
    picture = screenshot.Picture(screenshot.PICTURE)
    with XSession() as session:
        _, win = screenshot.show(session, program)
        shown = session.screenshot(win)
    redo = "; make it again with tools/make_screenshot.py"
    if (picture.width, picture.height) != (shown.width, shown.height):
        raise TestFailure(f"the picture is {picture.width} x {picture.height}, the window "
                          f"{shown.width} x {shown.height}{redo}")
    for what, (x, y) in plain_places().items():
        if picture.pixel(x, y) != shown.pixel(x, y):
            raise TestFailure(f"{what} is {picture.pixel(x, y)} in the picture and "
                              f"{shown.pixel(x, y)} in the window{redo}")
    same = sum(picture.pixel(x, y) == shown.pixel(x, y)
               for y in range(shown.height) for x in range(shown.width))
    share = same / (shown.width * shown.height)
    print(f"the picture and the window agree in {share:.1%} of their pixels")
    if share < SAME_AT_LEAST:
        raise TestFailure(f"the picture and the window agree in only {share:.1%} of their "
                          f"pixels{redo}")


if __name__ == "__main__":
    run(test)
