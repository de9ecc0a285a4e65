"""A blind player's game, with the keyboard only, as the player hears it from Orca.

What is heard is read from speech-dispatcher's own log: each message, when it began and ended
playing, and whether it was cut off (heard.py). The journey plays at a patient pace, each key
once the speech for the last has ended, and one set at a brisk pace, each key as soon as the
cell moved to begins to play; it checks by ear:

- entering the grid, the current cell is the first value heard, then how to play;
- every move's first message is the cell moved to with its state, begun within 1.5 s;
- each result (a wrong total, a new solution with its set, one found before) is heard whole,
  begun within 2 s of the fourth key, and a count is not told again after a timed message; a
  key pressed during the 1.5 s freeze is handled after it;
- Where Am I tells the cell's row and column; the status-bar command the count, the last
  result, the set picked so far and how to play;
- the twentieth solution tells that "Show me" is on offer;
- the walk: its start told, and every find told is heard within 3 s of being shown; Stop,
  pressed while the walk sleeps, takes effect at the next find, no find is heard later than
  1.5 s after the key, and the stop is told.

Texts that are the program's own are matched exactly; Orca may put its role word before them
and ends what it says with a full stop.

    orca_test.py PROGRAM
"""

import itertools
import os
import time

from orca_session import OrcaSession
import velmor
from xsession import TestFailure, run, wait_until

MOVE_DEADLINE = 1.5  # seconds from the key to the cell moved to begun
RESULT_DEADLINE = 2.0  # seconds from the fourth key to its result begun
WALK_BEHIND = 3.0  # seconds a find may be heard after it was shown
STOP_DEADLINE = 1.5  # seconds after Stop's key that a find may still be heard
FREEZE = 1.5  # seconds the window stays frozen on a timed message
WALK_PAUSE = 1.0  # seconds from one find of the walk to the next
REFUSED = "already picked"  # what a refused repeat adds to the cell
PICKED = "picked"
SHOW_ME = "Show me"
HOW_TO_PLAY = "Pick four numbers that add up to 34."  # how the rules begin

SQUARE = velmor.SQUARE


def combination(values):
    return "".join(f"{v:2d}" if i == 0 else f",{v:2d}" for i, v in enumerate(values))


def spoken(values):
    return ", ".join(str(v) for v in values)


def sorry(values):
    return "Sorry, " + "+".join(f"{v:2d}" for v in values) + f" = {sum(values)}"


def count_message(count):
    return f"{count} user solution found" if count == 1 else f"{count} user solutions"


def words(text):
    """The text as the speech server's log has it: blanks between words as one."""
    return " ".join(text.split())


def bare(text):
    """The message without Orca's role word for a notification and its closing full stop."""
    text = words(text)
    text = text[:-1] if text.endswith(".") else text
    return text[len("notification "):] if text.startswith("notification ") else text


# --- moves on the grid, as the keys make them -------------------------------------------------

def moves_from(cell):
    """The cells one key moves the current cell to from `cell`, and the key."""
    c, r = cell % 4, cell // 4
    clamp = lambda v: max(0, min(3, v))
    keys = [("Up", c, r - 1), ("Down", c, r + 1), ("Left", c - 1, r), ("Right", c + 1, r),
            ("Home", 0, r), ("End", 3, r), ("ctrl+Home", 0, 0), ("ctrl+End", 3, 3),
            ("Page_Up", c, r - 3), ("Page_Down", c, r + 3), ("ctrl+Left", c - 3, r),
            ("ctrl+Right", c + 3, r)]
    found = {}
    for key, col, row in keys:
        target = clamp(row) * 4 + clamp(col)
        if target != cell:
            found.setdefault(target, key)
    return found


def plan_solutions(start, found, wanted):
    """The moves that pick `wanted` more solutions not in `found`, each cell reached by one key
    from the one before, starting at cell `start`: a list of (key, cell moved to)."""
    solutions = [s for s in itertools.combinations(range(16), 4)
                 if sum(SQUARE[i] for i in s) == 34 and frozenset(s) not in found]

    def orders(cell, cells):
        for order in itertools.permutations(cells):
            keys, at = [], cell
            for target in order:
                step = moves_from(at).get(target)
                if step is None:
                    break
                keys.append((step, target))
                at = target
            else:
                yield keys, at

    def search(cell, done, keys):
        if len(done) == wanted:
            return keys
        for solution in solutions:
            if solution in done:
                continue
            for more, end in orders(cell, solution):
                result = search(end, done | {solution}, keys + more)
                if result:
                    return result
                break
        return None

    return search(start, frozenset(), [])


# --- the journey ------------------------------------------------------------------------------

class Journey:
    def __init__(self, session):
        self.session = session
        self.heard = session.heard
        self.problems = []  # what the current step found wrong, in order

    def report(self, what, at, heard):
        """Prints what was heard after the time, from then on: the journey's transcript."""
        print(f"{what}:")
        for m in heard:
            span = (f"{m.begun - at:6.2f}-{m.ended - at:6.2f}" if m.ended is not None
                    else f"{m.begun - at:6.2f}-  ?   " if m.played else "   not played")
            print(f"    {span}{' cut' if m.cancelled else '    '} {m.text}")

    def expect(self, holds, problem):
        """Notes the problem unless the check holds: a step goes on with its keys after a
        failed check, so that the game is where the next step expects it."""
        if not holds:
            self.problems.append(problem)
        return holds

    def wait_silent(self, timeout=30):
        """Waits until everything Orca has queued has been played or cut off, and Orca has
        queued nothing more for a while: the speech for the last key has ended."""
        def silent():
            self.session.wait_quiet(quiet=0.5)
            return all(m.ended is not None or m.cancelled for m in self.heard.messages())
        wait_until(silent, "the speech to end", timeout=timeout, interval=0.1)

    def press(self, *keys, until=None, timeout=RESULT_DEADLINE + 6):
        """A patient press: once the speech before has ended, the keys; returns the time and
        what was heard from then on, once heard(...) holds (if given) and the speech ended."""
        self.wait_silent()
        at = time.time()
        self.session.key(*keys)
        if until is not None:
            try:
                wait_until(lambda: until(self.heard.since(at)) or None, "the speech",
                           timeout=timeout, interval=0.05)
            except TestFailure:
                pass
        self.wait_silent()
        self.report(" ".join(keys), at, self.heard.since(at))
        return at, self.heard.since(at)

    def first_value(self, heard):
        """The first message heard that is a cell: its value and state, or None."""
        for m in heard:
            if m.played and bare(m.text).split(",")[0].isdigit():
                return m
        return None

    def move(self, key, value, state, what):
        """A move onto the cell with the value: the cell heard first, with its state, soon."""
        told = f"{value}, {state}"
        at, heard = self.press(key, until=lambda h: any(bare(m.text) == told for m in h))
        first = self.first_value(heard)
        if self.expect(first is not None and bare(first.text) == told,
                       f"{what}: the first value heard after {key} was not {told!r}: {heard}"):
            self.expect(first.begun - at <= MOVE_DEADLINE,
                        f"{what}: {told!r} began {first.begun - at:.2f} s after the key")
        return at, heard

    def result(self, key, value, text, what):
        """The move that ends a set: the cell first, then the result heard whole, soon."""
        at, heard = self.move(key, value, PICKED, what)
        found = [m for m in heard if bare(m.text).startswith(words(text))]
        if self.expect(found, f"{what}: {text!r} was not heard: {heard}"):
            self.expect(found[0].played and not found[0].cancelled,
                        f"{what}: {text!r} was not heard whole: {found[0]}")
            if found[0].played:
                self.expect(found[0].begun - at <= RESULT_DEADLINE,
                            f"{what}: {text!r} began {found[0].begun - at:.2f} s after the key")
        return at, heard


# --- the steps of the journey, each its own report ----------------------------------------

def enter_grid(journey, start):
    """At start the current cell, 16, is the first value heard, then how to play."""
    try:
        wait_until(lambda: any(bare(m.text).startswith(HOW_TO_PLAY)
                               for m in journey.heard.since(start)) or None,
                   "how to play", timeout=20)
    except TestFailure:
        pass
    journey.wait_silent(timeout=40)
    heard = journey.heard.since(start)
    first = journey.first_value(heard)
    journey.expect(first is not None and bare(first.text) == "16",
                   f"at start the first value heard was not 16: {heard}")
    rules = [i for i, m in enumerate(heard) if bare(m.text).startswith(HOW_TO_PLAY)]
    journey.expect(rules and rules[0] > heard.index(first) if first else False,
                   f"how to play was not heard after the cell: {heard}")


def picks(journey):
    journey.move("Right", 3, PICKED, "first pick")
    journey.move("Left", 16, PICKED, "second pick")
    journey.move("Right", 3, REFUSED, "repeat")
    journey.move("End", 13, PICKED, "third pick")


def solution(journey):
    journey.result("Left", 2, f"New solution: {spoken([2, 3, 13, 16])}. {count_message(1)}",
                   "a solution")


def solution_again(journey):
    """The same solution again, and no count told after it; Down, pressed with the fourth key,
    waits for the freeze to end, and then moves to 11."""
    journey.move("Left", 3, PICKED, "again")
    journey.move("Left", 16, PICKED, "again")
    journey.move("End", 13, PICKED, "again")
    text = "Solution " + combination([2, 3, 13, 16]) + " already found"
    at, heard = journey.press("Left", "Down",
                              until=lambda h: any(bare(m.text) == f"11, {PICKED}" for m in h))
    first = journey.first_value(heard)
    journey.expect(first is not None and bare(first.text) == f"2, {PICKED}",
                   f"the first value heard was not 2: {heard}")
    found = [m for m in heard if bare(m.text) == words(text)]
    journey.expect(found and found[0].played and found[0].begun - at <= RESULT_DEADLINE,
                   f"{text!r} did not begin within {RESULT_DEADLINE} s: {heard}")
    journey.expect(not any(count_message(1) in m.text for m in heard),
                   f"the count was told again after the timed message: {heard}")
    woken = [m for m in heard if bare(m.text) == f"11, {PICKED}" and m.played]
    if journey.expect(woken, f"the key pressed during the freeze was not handled: {heard}"):
        journey.expect(woken[0].begun - at >= FREEZE - 0.1,
                       f"a key pressed during the freeze was handled "
                       f"{woken[0].begun - at:.2f} s after, before the window woke")


def open_set(journey):
    """Two more picks, then Where Am I gives the cell's row and column, and the status-bar
    command the count, the last result (which the key above may have cut off), the open set
    and how to play."""
    journey.move("Right", 8, PICKED, "the open set")
    journey.move("Down", 12, PICKED, "the open set")
    place = "row 3, column 4"
    _, heard = journey.press("KP_Enter", until=lambda h: any(place in m.text for m in h))
    journey.expect(any(place in m.text for m in heard),
                   f"Where Am I did not give {place!r}: {heard}")
    status = words(f"{count_message(1)}. Last: Solution {combination([2, 3, 13, 16])} already"
                   f" found. Picked so far: 11, 8, 12, total 31")
    _, heard = journey.press(*["Insert+KP_Enter"] * 2,
                             until=lambda h: any(HOW_TO_PLAY in m.text for m in h))
    journey.expect(any(m.text.startswith(status) and m.played and not m.cancelled
                       for m in heard),
                   f"the status-bar command did not read {status!r} whole: {heard}")
    journey.expect(any(HOW_TO_PLAY in m.text and m.played and not m.cancelled for m in heard),
                   f"the status-bar command did not end with how to play: {heard}")


def wrong_total(journey):
    journey.result("Left", 7, sorry([11, 8, 12, 7]), "a wrong total")


BRISK_SET = [("Left", 6), ("Up", 10), ("Right", 11), ("Down", 7)]  # a solution, from 7 to 7


def brisk_solution(journey):
    """At a brisk pace, each key as soon as the cell moved to begins to play (cutting off the
    rest): every move still heard first as its cell and state, and the result whole."""
    journey.wait_silent()
    began = time.time()
    for key, value in BRISK_SET:
        told = f"{value}, {PICKED}"
        at = time.time()
        journey.session.key(key)
        try:
            wait_until(lambda: any(bare(m.text) == told and m.played
                                   for m in journey.heard.since(at)) or None,
                       told, timeout=5, interval=0.02)
        except TestFailure:
            pass
        first = journey.first_value(journey.heard.since(at))
        if journey.expect(first is not None and bare(first.text) == told,
                          f"brisk {key}: the first value heard was not {told!r}: "
                          f"{journey.heard.since(at)}"):
            journey.expect(first.begun - at <= MOVE_DEADLINE,
                           f"brisk {key}: {told!r} began {first.begun - at:.2f} s after the key")
    text = f"New solution: {spoken([6, 7, 10, 11])}. {count_message(2)}"
    journey.wait_silent()
    journey.report("brisk " + " ".join(key for key, _ in BRISK_SET), began,
                   journey.heard.since(began))
    found = [m for m in journey.heard.since(at) if bare(m.text).startswith(text)]
    if journey.expect(found, f"brisk: {text!r} was not heard: {journey.heard.since(at)}"):
        journey.expect(found[0].played and not found[0].cancelled and
                       found[0].begun - at <= RESULT_DEADLINE,
                       f"brisk: {text!r} was not heard whole within {RESULT_DEADLINE} s: "
                       f"{found[0]}")


def eighteen_more(journey):
    """Eighteen more solutions, a key at a time; the twentieth tells "Show me" is on offer.
    Returns the cell the last key moved to."""
    found = {frozenset(SQUARE.index(v) for v in values)
             for values in ((2, 3, 13, 16), (6, 7, 10, 11))}
    steps = plan_solutions(SQUARE.index(7), found, 18)
    for key, cell in steps[:-1]:
        at = time.time()
        journey.session.key(key)
        # The next key once the cell moved to is heard: Qt passes every key by the screen
        # reader first, and gives up on it when the answer is slow.
        wait_until(lambda: any(bare(m.text).split(",")[0] == str(SQUARE[cell])
                               for m in journey.heard.since(at)) or None,
                   f"{SQUARE[cell]} after {key}", timeout=10, interval=0.05)
    key, cell = steps[-1]
    offer = f"{count_message(20)}. Show me is on offer now, after the square"
    _, heard = journey.press(key, until=lambda h: any(offer in m.text for m in h), timeout=20)
    journey.expect(any(offer in m.text and m.played and not m.cancelled for m in heard),
                   f"the twentieth solution did not tell {offer!r} whole: {heard}")
    return cell


def walk_and_stop(journey):
    """The button heard by its caption; the walk's start told; each find told heard within
    3 s of being shown; after Stop, no find heard 1.5 s after the key, and the stop told."""
    _, heard = journey.press("Tab", until=lambda h: any(SHOW_ME in m.text for m in h))
    journey.expect(any(SHOW_ME in m.text for m in heard),
                   f"the button was not heard as {SHOW_ME!r}: {heard}")
    journey.wait_silent()
    start = time.time()
    journey.session.key("space")
    solutions = velmor.solutions()
    told = {n: f"#{n}: " + spoken(SQUARE[i] for i in solutions[n - 1]) for n in (10, 20)}
    wait_until(lambda: any(bare(m.text) == told[20] and m.played
                           for m in journey.heard.since(start)) or None,
               "the twentieth find", timeout=30, interval=0.02)
    # Stop as soon as the twentieth is heard: the key comes while the walk sleeps, and takes
    # effect at the next find, the twenty-first, as a click would.
    at = time.time()
    journey.session.key("space")
    heard = journey.heard.since(start)
    journey.expect(any(bare(m.text).startswith("Showing 86 solutions") for m in heard),
                   f"the walk's start was not heard: {heard}")
    for n, text in told.items():
        found = [m for m in heard if bare(m.text) == text and m.played]
        if journey.expect(found, f"find #{n} was not heard: {heard}"):
            late = found[0].begun - (start + (n - 1) * WALK_PAUSE)
            journey.expect(late <= WALK_BEHIND, f"find #{n} was heard {late:.2f} s after shown")
    stopped = "Stopped at #21, listed in All solutions"
    try:
        wait_until(lambda: any(bare(m.text).startswith("Stopped at #") and m.ended
                               for m in journey.heard.since(at)) or None,
                   "the stop", timeout=10, interval=0.1)
    except TestFailure:
        pass
    heard = journey.heard.since(at)
    journey.report("the walk, from its key", start, journey.heard.since(start))
    journey.expect(any(bare(m.text) == stopped for m in heard),
                   f"the stop was not told as {stopped!r}: {heard}")
    late = [m for m in journey.heard.since(at - 5) if bare(m.text).startswith("#")
            and m.played and m.begun > at + STOP_DEADLINE]
    journey.expect(not late, f"finds were heard more than {STOP_DEADLINE} s after Stop: {late}")


def back_to_grid(journey, last):
    """Back in the grid after the walk, the current cell is the first value heard."""
    _, heard = journey.press("shift+Tab", until=lambda h: journey.first_value(h))
    first = journey.first_value(heard)
    journey.expect(first is not None and bare(first.text) == str(SQUARE[last]),
                   f"back in the grid, {SQUARE[last]} was not the first value heard: {heard}")


def test(program):
    os.makedirs(os.environ.get("HOME", "/tmp"), exist_ok=True)
    with OrcaSession() as session:
        journey = Journey(session)
        start = time.time()
        app = session.start_program(program)
        win = session.find_window(app.pid, velmor.CAPTION)
        # Each step reports on its own and presses all its keys whatever it finds, so that the
        # steps after a failed one start where they expect and report too.
        failed = []
        steps = 0

        def step(name, play):
            nonlocal steps
            steps += 1
            journey.problems = []
            result = play()
            for problem in journey.problems:
                print(f"FAIL: {name}: {problem}")
            print(f"{'FAIL' if journey.problems else 'ok'}: {name}")
            if journey.problems:
                failed.append(name)
            return result

        step("entering the grid", lambda: enter_grid(journey, start))
        step("picks", lambda: picks(journey))
        step("a solution", lambda: solution(journey))
        step("the solution again, a key during the freeze", lambda: solution_again(journey))
        step("the open set: Where Am I and the status bar", lambda: open_set(journey))
        step("a wrong total", lambda: wrong_total(journey))
        step("a solution at a brisk pace", lambda: brisk_solution(journey))
        last = step("eighteen more solutions", lambda: eighteen_more(journey))
        step("the walk and Stop", lambda: walk_and_stop(journey))
        step("back in the grid", lambda: back_to_grid(journey, last))
        finish(session, app, win)
        if failed:
            raise TestFailure(f"{len(failed)} of {steps} steps failed: {', '.join(failed)}")


# Qt's accessibility bridge passes every key by the screen reader and, when the answer takes
# longer than a tenth of a second, delivers the key anyway and says so (and again when the late
# answer comes): a matter of the machine's load, not of the program.
KEY_TIMEOUT_WARNINGS = ("QSpiApplication::keyEventError",
                        "QSpiApplication::notifyKeyboardListenerCallback with no queued key")
# Qt 6.8's bridge also says when Orca 48 asks for events it has none of ("Window:Destroy:"),
# and when Orca asks after an entry the walk's list no longer has: Stop empties the list while
# Orca still has the entry's selection to read, and Qt answers that the entry is gone.
BRIDGE_ANSWERS = ('qt.accessibility.atspi: Subscription string not handled:',
                  'qt.accessibility.atspi: Could not find accessible on path:')


def finish(session, app, win):
    """Closes the window and requires a clean end: exit status 0 and nothing printed but the
    bridge's key timeouts and its answers to Orca."""
    session.request_close(win)
    try:
        status = app.wait(timeout=15)
    except Exception:
        raise TestFailure("the program did not end after its window was closed")
    printed = [line for line in session.printed(app).splitlines()
               if line and not line.startswith(KEY_TIMEOUT_WARNINGS + BRIDGE_ANSWERS)]
    if status != 0 or printed:
        raise TestFailure(f"the program ended with status {status}, printing {printed!r}")


if __name__ == "__main__":
    run(test)
