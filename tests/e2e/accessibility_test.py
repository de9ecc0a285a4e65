"""The real program read over the desktop's accessibility bus (AT-SPI), as a screen reader
reads it: after a solution, the count message, the solutions list and the grid's selected
cells, each announced as it was picked; and the focus, announced, following the keyboard from
cell to cell."""

import velmor
from xsession import TestFailure, XSession, run, wait_until


def find(node, role, name=None):
    """The first node below `node` with the role (and name), depth first."""
    for child in node:
        if child is None:
            continue
        if child.getRole() == role and (name is None or child.name == name):
            return child
        found = find(child, role, name)
        if found is not None:
            return found
    return None


def test(program):
    with XSession() as session:
        session.start_accessibility_bus()
        import pyatspi  # only now: it connects to the bus named in the environment
        from gi.repository import Atspi, GLib

        heard = []  # what a screen reader would be told: (event, cell name, detail)

        def hear(event):
            try:
                heard.append((event.type, event.source.get_name(), event.detail1))
            except GLib.Error:
                pass
        listener = Atspi.EventListener.new(hear)
        for kind in ("object:state-changed:selected", "focus:"):
            listener.register(kind)
        context = GLib.MainContext.default()

        def told(kind, name):
            while context.iteration(False):
                pass
            return any(t == kind and n == name for t, n, _ in heard)

        app_proc = session.start_program(program)
        win = session.find_window(app_proc.pid, velmor.CAPTION)

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for app in desktop:
                if app is not None and app.get_process_id() == app_proc.pid:
                    return app
            return None
        app = wait_until(application, "the program on the accessibility bus")
        table = wait_until(lambda: find(app, pyatspi.ROLE_TABLE, "Magic square"), "the grid")
        cells = [table.getChildAtIndex(i) for i in range(table.childCount)]
        names = [cell.name for cell in cells]
        if names != [str(v) for v in velmor.SQUARE]:
            raise TestFailure(f"the grid's cells read {names}")

        for value in (13, 2, 3, 16):
            session.click(win, *velmor.cell_centre(velmor.cell_of(value)))

        def selected():
            return [cell.name for cell in cells
                    if cell.getState().contains(pyatspi.STATE_SELECTED)]
        wait_until(lambda: sorted(selected()) == sorted(["16", "3", "2", "13"]),
                   "the four picked cells selected")
        for name in ("16", "3", "2", "13"):
            wait_until(lambda: told("object:state-changed:selected", name),
                       f"the pick of {name} announced")
        message = wait_until(lambda: find(app, pyatspi.ROLE_LABEL, "1 user solution found"),
                             "the count message")
        solutions = find(app, pyatspi.ROLE_LIST, "Solutions found")
        if solutions is None:
            raise TestFailure("no list named 'Solutions found'")
        entries = [solutions.getChildAtIndex(i).name for i in range(solutions.childCount)]
        if entries != [" 2, 3,13,16"]:
            raise TestFailure(f"the solutions list reads {entries}")
        print(f"read: {message.name!r}; solutions {entries}; selected {selected()}")

        # The focused cell follows the keyboard.
        session.focus(win)
        def focused():
            return [cell.name for cell in cells
                    if cell.getState().contains(pyatspi.STATE_FOCUSED)]
        wait_until(lambda: focused() == ["16"], "the current cell focused")
        session.key("Down")
        wait_until(lambda: focused() == ["5"], "the focus on the cell below")
        wait_until(lambda: told("focus:", "5"), "the move to 5 announced")
        session.finish(app_proc, win)


if __name__ == "__main__":
    run(test)
