"""Under a dark desktop colour scheme (qt6ct's "darker", chosen in a qt6ct configuration of the
test's own), every text the window shows is read from a screenshot against what it is drawn on:
each keeps a contrast of at least 4.5:1, and the layout's fixed colours stay as they are. Then
the desktop switches to a light scheme while the program runs, and the window follows.

    palette_test.py PROGRAM
"""

import os

import velmor
from xsession import TestFailure, XSession, run, wait_stable, wait_until

SCHEMES = "/usr/share/qt6ct/colors"
MINIMUM_CONTRAST = 4.5
BLACK, YELLOW = (0, 0, 0), (255, 255, 0)
STANDARD_FACE = (240, 240, 240)
FACE = (5, 400)  # a spot of the window's face, below the memo
# Colour roles as a qt6ct scheme lists them (Qt's order).
WINDOW_TEXT, TEXT, BASE, WINDOW, HIGHLIGHT, HIGHLIGHTED_TEXT = 0, 6, 9, 10, 12, 13


def scheme_colours(name):
    """The scheme's active colours, as (red, green, blue), in Qt's role order."""
    with open(os.path.join(SCHEMES, name + ".conf")) as scheme:
        for line in scheme:
            if line.startswith("active_colors="):
                return [tuple(int(c.strip()[i:i + 2], 16) for i in (3, 5, 7))
                        for c in line.split("=", 1)[1].split(",")]
    raise TestFailure(f"no active colours in the scheme {name}")


def choose_scheme(config, name):
    """Writes the desktop's qt6ct configuration in one step, as its settings tool does."""
    path = os.path.join(config, "qt6ct", "qt6ct.conf")
    with open(path + ".new", "w") as conf:
        # qt6ct 0.10 complains of a configuration without fonts: these are Qt's own defaults.
        conf.write(f"[Appearance]\ncolor_scheme_path={SCHEMES}/{name}.conf\n"
                   "custom_palette=true\nstyle=Fusion\n"
                   "[Fonts]\ngeneral=\"Sans Serif,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\"\n"
                   "fixed=\"Monospace,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\"\n")
    os.replace(path + ".new", path)


def contrast(a, b):
    """WCAG 2's contrast ratio of two colours."""
    def luminance(colour):
        def linear(channel):
            c = channel / 255
            return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
        r, g, b = map(linear, colour)
        return 0.2126 * r + 0.7152 * g + 0.0722 * b
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


def read_text(image, x, y, w, h):
    """The text in an area: drawn on its commonest colour, in the colour farthest from that
    (the smoothed edges between are blends of the two). Returns (contrast, ink, background)."""
    pixels = image.region(x, y, w, h)
    background = max(set(pixels), key=pixels.count)
    ink = max(pixels, key=lambda p: sum((a - b) ** 2 for a, b in zip(p, background)))
    return contrast(ink, background), ink, background


def texts_shown(image, colours, credit_face, walking):
    """Every text in the window, its area, and the colours it must be drawn in where those are
    known exactly. Twenty solutions are listed, the last selected; during a walk two finds."""
    texts = [
        ("Memo1", (19, 19, 251, 363), BLACK, YELLOW),
        ("StaticText1", (2, 435, 628, 16), velmor.BLUE, credit_face),
        ("Msglbl", (*velmor.MSGLBL, 220, 16), colours[WINDOW_TEXT], colours[WINDOW]),
        ("ShowBtn", (velmor.SHOW_BTN[0] + 4, velmor.SHOW_BTN[1] + 4, velmor.SHOW_BTN[2] - 8,
                     velmor.SHOW_BTN[3] - 8), None, None),
    ]
    row_area = lambda x, y, row: (x + 4, y + 2 + 16 * row, 100, 16)
    lists = [("ListBox1", velmor.LIST_BOX1, 12)]  # its last twelve rows show
    if walking:
        texts.append(("Label1", (*velmor.LABEL1[:2], 632 - velmor.LABEL1[0], 16),
                      colours[WINDOW_TEXT], colours[WINDOW]))
        x, y, _, _ = velmor.LIST_BOX2
        finds = sum(1 for row in range(12) if read_text(image, *row_area(x, y, row))[0] > 1)
        lists.append(("ListBox2", velmor.LIST_BOX2, finds))
    for name, (x, y, _, _), rows in lists:
        for row in range(rows):
            chosen = row == rows - 1  # the latest entry is selected
            texts.append((f"{name} {'selected ' if chosen else ''}row {row}", row_area(x, y, row),
                          colours[HIGHLIGHTED_TEXT if chosen else TEXT],
                          colours[HIGHLIGHT if chosen else BASE]))
    for cell in range(16):
        picked = velmor.cell_fill(image, cell) == velmor.LIME
        texts.append((f"Grid1 {'picked' if picked else 'unpicked'} {velmor.SQUARE[cell]}",
                      (*velmor.cell_origin(cell), velmor.CELL, velmor.CELL),
                      velmor.RED if picked else BLACK, velmor.LIME if picked else velmor.WHITE))
    return texts


def misread_texts(image, texts):
    """What is wrong with the texts as the image shows them; prints every contrast."""
    failures, figures = [], []
    for what, area, ink, background in texts:
        ratio, seen_ink, seen_background = read_text(image, *area)
        figures.append(f"  {what:26} {ratio:5.2f}:1  {seen_ink} on {seen_background}")
        if ink is not None and (seen_ink, seen_background) != (ink, background):
            failures.append(f"{what}: {seen_ink} on {seen_background}, expected {ink} on "
                            f"{background}")
        # Colours that pair faintly by themselves are all that is asked where they are kept: the
        # layout's red on lime, or a desktop's own choice for two of its colours.
        if (ink is None or contrast(ink, background) >= MINIMUM_CONTRAST) and \
                ratio < MINIMUM_CONTRAST:
            failures.append(f"{what}: contrast {ratio:.2f}:1")
    if not failures:
        print("\n".join(figures))
    return failures


def stable_shot(session, win):
    """A screenshot of the window while nothing in it changes."""
    image = session.screenshot(win)
    image.raw = wait_stable(lambda: session.screenshot(win).raw, "the window to settle")
    return image


def test(program):
    dark, light = scheme_colours("darker"), scheme_colours("simple")
    with XSession(1024, 768) as session:
        config = os.path.join(session.tmp, "config")
        os.makedirs(os.path.join(config, "qt6ct"))
        choose_scheme(config, "darker")
        # qt6ct 0.10's plug-in traces every palette it hands out with plain debug messages.
        session.env.update({"XDG_CONFIG_HOME": config, "QT_QPA_PLATFORMTHEME": "qt6ct",
                            "QT_LOGGING_RULES": "default.debug=false"})

        app, win, shot, _ = velmor.start_and_reveal(session, program)
        face = shot().pixel(*FACE)
        if face != dark[WINDOW]:
            raise TestFailure(f"the window face is {face}, not the scheme's {dark[WINDOW]}: "
                              "the dark scheme did not apply")

        # Two finds into a walk, while it pauses: both labels and both lists show text, the
        # button reads "Stop" and the find's cells are picked.
        blank_label = shot().region(*velmor.LABEL1)
        session.click(win, *velmor.button_centre())
        velmor.watch_finds(session, win, blank_label, 2, timeout=10)
        print("dark scheme, during a walk:")
        image = stable_shot(session, win)
        texts = texts_shown(image, dark, STANDARD_FACE, walking=True)
        if not any(what.startswith("Grid1 picked") for what, *_ in texts):
            raise TestFailure("no picked cell during the walk")
        failures = misread_texts(image, texts)
        if failures:
            raise TestFailure("; ".join(failures))
        session.click(win, *velmor.button_centre())  # "Stop"
        wait_until(lambda: shot().region(*velmor.LABEL1) == blank_label, "the walk stopped")

        # The desktop turns light while the program runs: blue is readable on its face.
        choose_scheme(config, "simple")
        wait_until(lambda: shot().pixel(*FACE) == light[WINDOW], "the window to follow the "
                   "light scheme")
        print("light scheme, switched to while running:")
        failures = []

        def followed():
            image = stable_shot(session, win)
            failures[:] = misread_texts(image, texts_shown(image, light, light[WINDOW], False))
            return not failures
        try:
            wait_until(followed, "every text in the light scheme's colours")
        except TestFailure:
            raise TestFailure("; ".join(failures))
        session.finish(app, win)


if __name__ == "__main__":
    run(test)
