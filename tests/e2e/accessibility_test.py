"""The real program read over the desktop's accessibility bus (AT-SPI), as a screen reader
reads it: the grid's cells by their values; after a solution, the picked cells named so, the
status bar with the count and the solution, and the solutions list; and the focus, announced,
following the keyboard from cell to cell."""

import velmor
from screen_reader import ScreenReader
from xsession import TestFailure, XSession, run, wait_until


def test(program):
    with XSession() as session:
        session.start_accessibility_bus()
        reader = ScreenReader(session, ("focus:",))

        def told(kind, value):
            return any(t == kind and n.split(",")[0] == value for t, n, _ in reader.heard())

        app_proc = session.start_program(program)
        win = session.find_window(app_proc.pid, velmor.CAPTION)
        app = wait_until(lambda: reader.application(app_proc.pid),
                         "the program on the accessibility bus")
        table = wait_until(lambda: reader.find(app, "ROLE_TABLE", "Magic square"), "the grid")
        cells = reader.children(table)
        names = [reader.name(cell) for cell in cells]
        if names != [str(v) for v in velmor.SQUARE]:
            raise TestFailure(f"the grid's cells read {names}")

        for value in (13, 2, 3, 16):
            session.click(win, *velmor.cell_centre(velmor.cell_of(value)))

        def picked():
            return sorted(reader.name(cell) for cell in cells if reader.name(cell).endswith(
                ", picked"))
        # Read as a reader that keeps names reads them: afresh only when told of a rename.
        wanted = sorted(f"{v}, picked" for v in (13, 2, 3, 16))
        wait_until(lambda: picked() == wanted, "the four picked cells named so")
        status = "1 user solution found. Last: New solution: 2, 3, 13, 16"
        message = wait_until(lambda: reader.find(app, "ROLE_STATUS_BAR", status),
                             "the status bar")
        solutions = reader.find(app, "ROLE_LIST", "Solutions found")
        if solutions is None:
            raise TestFailure("no list named 'Solutions found'")
        entries = [reader.name(entry) for entry in reader.children(solutions)]
        if entries != [" 2, 3,13,16"]:
            raise TestFailure(f"the solutions list reads {entries}")
        print(f"read: {reader.name(message)!r}; solutions {entries}")

        # The focused cell follows the keyboard.
        session.focus(win)
        def focused():
            return [reader.name(cell).split(",")[0] for cell in cells
                    if reader.has_state(cell, "STATE_FOCUSED")]
        wait_until(lambda: focused() == ["16"], "the current cell focused")
        session.key("Down")
        wait_until(lambda: focused() == ["5"], "the focus on the cell below")
        wait_until(lambda: told("focus:", "5"), "the move to 5 announced")
        session.finish(app_proc, win)


if __name__ == "__main__":
    run(test)
