"""The program against a hostile client of the accessibility bus (hostile_client.py): calls that
once crashed or hung it, as named cases, and a seeded fuzz of every method of every object, at
idle, during the 1.5 s freeze and during a walk. Every call must be answered, the freeze must
last its 1.5 s, nothing may change the game that a click could not, and the program must end on
a close with status 0, printing nothing.

    hostile_client_test.py PROGRAM [SEED]
"""

import sys
import threading
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import velmor
from hostile_client import INT_MAX, ROOT, Fuzz, HostileClient
from xsession import TestFailure, UrlOpener, XSession, run, wait_stable, wait_until

FREEZE = 1.5
FREEZE_SLACK = (-0.05, 0.15)  # what a look at the screen every few milliseconds can tell
WRONG_TOTAL = (5, 16, 3, 2)  # 26
ACCESSIBLE = "org.a11y.atspi.Accessible"
SEED = int(sys.argv[2]) if len(sys.argv) > 2 else 2027
IDLE_CALLS = 3000
WALK_CALLS = 3000


class Objects:
    """The program's objects, found by role and name."""

    def __init__(self, client):
        self.client = client
        self.paths = sorted(client.objects())

    def find(self, role, name=None):
        for path in self.paths:
            if self.client.role(path) == role and (name is None
                                                   or self.client.name_of(path) == name):
                return path
        raise TestFailure(f"no object of role {role} named {name!r}")


def answered(what, answer):
    """A case's call came back (a reply or an error reply): says which."""
    told = (f"refused: {answer.message}" if isinstance(answer, GLib.Error)
            else f"answered {str(answer)[:60]}")
    print(f"  {what}: {told}")
    return answer


def timed_message(session, win, start_freeze, during=None, watch=None):
    """Starts a timed message with `start_freeze`, runs `during(frozen_over)` meanwhile in a
    thread of its own, and returns how long the message showed. Between its looks at the
    screen the main thread (whose alone the X connection is) calls `watch()`, which returns
    what is wrong, if anything."""
    shown = session.area(win, *velmor.MESSAGE)
    start_freeze()
    wait_until(lambda: session.area(win, *velmor.MESSAGE) != shown, "the timed message",
               interval=0.002)
    began = time.monotonic()
    ended = threading.Event()
    failures = []

    def run_during():
        try:
            during(ended.is_set)
        except Exception as error:  # reported on the main thread
            failures.append(error)
    worker = threading.Thread(target=run_during) if during else None
    if worker:
        worker.start()

    def over():
        # What `watch` saw was seen during the freeze only if the message still shows after.
        seen = watch() if watch else None
        if session.area(win, *velmor.MESSAGE) == shown:
            return True
        if seen:
            raise TestFailure(seen)
        return False
    try:
        wait_until(over, "the message's end", timeout=10, interval=0.002)
    finally:
        lasted = time.monotonic() - began
        ended.set()
        if worker:
            worker.join()
    if failures:
        raise failures[0]
    if not FREEZE + FREEZE_SLACK[0] <= lasted <= FREEZE + FREEZE_SLACK[1]:
        raise TestFailure(f"the timed message showed {lasted:.3f} s, not {FREEZE} s")
    return lasted


def click_cells(session, win, values):
    return lambda: [session.click(win, *velmor.cell_centre(velmor.cell_of(v))) for v in values]


def named_cases(client, objects, session, win):
    """The calls that once crashed, hung or played the game, each answered without harm."""
    frame = objects.find(Atspi.Role.FRAME, velmor.CAPTION)
    grid = objects.find(Atspi.Role.TABLE, "Magic square")
    memo = objects.find(Atspi.Role.TEXT, "Instructions")
    show_me = objects.find(Atspi.Role.PUSH_BUTTON, "Show me")
    scroll_bar = objects.find(Atspi.Role.SCROLL_BAR)
    lists = [objects.find(Atspi.Role.LIST, name) for name in ("Solutions found", "All solutions")]
    scroll_area = client.call(frame, ACCESSIBLE, "GetChildAtIndex", "i", (0,))[0][1]

    print("missing arguments:")
    for path, interface, method in [(ROOT, ACCESSIBLE, "GetChildAtIndex"),
                                    (frame, "org.a11y.atspi.Component", "GetAccessibleAtPoint"),
                                    (frame, "org.a11y.atspi.Component", "Contains"),
                                    (scroll_bar, "org.a11y.atspi.Value", "SetCurrentValue")]:
        answered(f"{method} on {path}", client.call(path, interface, method))
    for path in (ROOT, frame, memo):
        answered(f"Properties.GetAll on {path}",
                 client.call(path, "org.freedesktop.DBus.Properties", "GetAll", "s",
                             (ACCESSIBLE,)))

    print("cells that do not exist:")
    for table in [grid, *lists]:
        for method in ("GetAccessibleAt", "GetRowExtentAt", "GetColumnExtentAt", "IsSelected"):
            for row, column in ((0, 0), (-1, 0), (1000, 0), (0, 1000)):
                answered(f"{method}({row}, {column}) on {table}",
                         client.call(table, "org.a11y.atspi.Table", method, "ii",
                                     (row, column)))
        answered(f"GetRowColumnExtentsAtIndex({INT_MAX}) on {table}",
                 client.call(table, "org.a11y.atspi.Table", "GetRowColumnExtentsAtIndex", "i",
                             (INT_MAX,)))
    answered("GetChildAtIndex past the last child of the scroll area",
             client.call(scroll_area, ACCESSIBLE, "GetChildAtIndex", "i", (INT_MAX,)))

    print("text ranges past the text:")
    began = time.monotonic()
    answered("GetRangeExtents(0, INT_MAX)",
             client.call(memo, "org.a11y.atspi.Text", "GetRangeExtents", "iiu", (0, INT_MAX, 0)))
    answered("GetRangeExtents(-INT_MAX, 10)",
             client.call(memo, "org.a11y.atspi.Text", "GetRangeExtents", "iiu",
                         (-INT_MAX, 10, 0)))
    answered("InsertText with a length of INT_MAX",
             client.call(memo, "org.a11y.atspi.EditableText", "InsertText", "isi",
                         (0, "x", INT_MAX)))
    answered("GetBoundedRanges",
             client.call(memo, "org.a11y.atspi.Text", "GetBoundedRanges", "iiiiuuu",
                         (0, 0, 500, 500, 0, 0, 0)))
    if time.monotonic() - began > 1:
        raise TestFailure(f"the text calls took {time.monotonic() - began:.1f} s")
    print('the hidden "Show me":')
    label = session.area(win, *velmor.LABEL1)
    pressed = answered("DoAction(0)",
                       client.call(show_me, "org.a11y.atspi.Action", "DoAction", "i", (0,)))
    if pressed == (True,):
        raise TestFailure('the hidden "Show me" says it was pressed')
    # A press that got through would start the walk, and show its first find, within 0.2 s.
    deadline = time.monotonic() + 0.5
    while time.monotonic() < deadline:
        if session.area(win, *velmor.LABEL1) != label:
            raise TestFailure('a press on the hidden "Show me" started the walk')
    return show_me


def flood(client, paths):
    """Valid calls, one after another, while the freeze lasts."""
    def calls(frozen_over):
        while not frozen_over():
            for path in paths:
                client.call(path, ACCESSIBLE, "GetChildren")
                client.call(path, ACCESSIBLE, "GetState")
    return calls


def deterministic_play(program):
    """The named cases, a flood of calls during a freeze, a press on "Show me" during another,
    and the fuzz during the walk that press starts."""
    with XSession() as session:
        session.start_accessibility_bus()
        opener = UrlOpener(session)
        app, win = velmor.start(session, program, env=opener.env)
        client = HostileClient(session, app.pid)
        objects = Objects(client)
        show_me = named_cases(client, objects, session, win)

        before = client.calls
        lasted = timed_message(session, win, click_cells(session, win, WRONG_TOTAL),
                               flood(client, objects.paths))
        print(f"a flood of {client.calls - before} valid calls: the freeze lasted {lasted:.3f} s")

        velmor.reveal_show_me(session, win)
        button = wait_stable(lambda: session.area(win, *velmor.SHOW_BTN), '"Show me"')
        label = session.area(win, *velmor.LABEL1)
        replies = []

        def press_once(_):
            replies.append(client.call(show_me, "org.a11y.atspi.Action", "DoAction", "i", (0,)))

        def unpainted():
            if session.area(win, *velmor.SHOW_BTN) != button:
                return '"Show me" was painted inside the freeze'
            return None
        lasted = timed_message(session, win, click_cells(session, win, WRONG_TOTAL), press_once,
                               unpainted)
        print(f'a press on "Show me" during the freeze: answered {replies[0]}; the freeze lasted '
              f"{lasted:.3f} s")
        if replies[0] != (True,):
            raise TestFailure(f'the press on "Show me" was answered {replies[0]}')
        wait_until(lambda: session.area(win, *velmor.LABEL1) != label,
                   "the walk, after the freeze", timeout=5)

        fuzz = Fuzz(client, SEED)
        made = fuzz.run(calls=WALK_CALLS)
        print(f"during the walk: {made} fuzzed calls over {len(fuzz.targets)} methods")
        print(f"{client.calls} calls in all, {client.errors} refused; the slowest answer took "
              f"{client.slowest * 1000:.0f} ms")
        session.finish(app, win)


def fuzz_play(program):
    """The fuzz during a freeze and at idle, where it may pick cells and end sets at will."""
    with XSession() as session:
        session.start_accessibility_bus()
        opener = UrlOpener(session)
        app, win = velmor.start(session, program, env=opener.env)
        client = HostileClient(session, app.pid)
        fuzz = Fuzz(client, SEED + 1)
        made = []
        lasted = timed_message(session, win, click_cells(session, win, WRONG_TOTAL),
                               lambda frozen_over: made.append(fuzz.run(until=frozen_over)))
        print(f"during the freeze: {made[0]} fuzzed calls; it lasted {lasted:.3f} s")
        fuzz.run(calls=IDLE_CALLS)
        print(f"at idle: {IDLE_CALLS} fuzzed calls; {client.calls} calls in all, "
              f"{client.errors} refused; the slowest answer took {client.slowest * 1000:.0f} ms")
        session.finish(app, win)


def test(program):
    print(f"seed {SEED}")
    deterministic_play(program)
    fuzz_play(program)


if __name__ == "__main__":
    run(test)
