"""A blind player's game, with the keyboard only, as the Orca screen reader speaks it.

The journey enters the grid, picks, repeats a pick, finds a solution, finds it again, makes a
wrong total, asks Orca where it is, for the window's title and for the status bar, finds twenty
solutions, walks through the solutions with "Show me", stops the walk and goes back to the
grid. After each step it reads what Orca said from Orca's own log and checks it; each step
reports on its own, and a failed one does not stop the steps after it:

- entering the grid speaks the current cell's value, and every move speaks the cell moved to
  before anything else;
- a cell of the open set is told as picked when it gets the focus, a repeated one as refused;
- every text the message label shows is spoken as shown within 3 s of the key, while the
  window stays frozen for its 1.5 s: a key pressed meanwhile is handled after;
- the title command speaks the window's caption, the status-bar command the count;
- a new entry in a list leaves Orca where the keyboard is;
- the walk's button is spoken by its caption, each find's number and set as it appears, never
  falling behind, and Stop speaks "Show me" again.

Texts that are the program's own are matched exactly; Orca may put its role word before them
and ends what it says with a full stop.

    orca_test.py PROGRAM
"""

import datetime
import itertools
import os

from orca_session import OrcaSession
import velmor
from xsession import TestFailure, run, wait_until

MESSAGE_DEADLINE = 3.0  # seconds from the key to the message spoken
FREEZE = 1.5  # seconds the window stays frozen on a timed message
WALK_PAUSE = 1.0  # seconds from one find of the walk to the next
REFUSED = "already picked"  # what a refused repeat adds to the cell
PICKED = "picked"
SHOW_ME, STOP = "Show me", "Stop"

SQUARE = velmor.SQUARE


def combination(values):
    return "".join(f"{v:2d}" if i == 0 else f",{v:2d}" for i, v in enumerate(values))


def sorry(values):
    return "Sorry, " + "+".join(f"{v:2d}" for v in values) + f" = {sum(values)}"


def count_message(count):
    return f"{count} user solution found" if count == 1 else f"{count} user solutions"


def now():
    """The time of day in seconds, on the clock Orca's log is written by."""
    t = datetime.datetime.now()
    return t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6


def bare(utterance):
    return utterance[:-1] if utterance.endswith(".") else utterance


def says(said, text):
    """Whether one of the utterances is the text, perhaps after Orca's role word."""
    return any(bare(u) == text or bare(u).endswith(" " + text) for u in said)


def has_word(utterance, word):
    """Whether the utterance holds the word (or words) standing on their own."""
    return f" {word} " in f" {bare(utterance)} "


def cell_first(said, value):
    """Whether what was said starts with the cell's value: alone, or in its row, which Orca
    reads from its first cell when the row changes."""
    leading = list(itertools.takewhile(lambda u: bare(u).isdigit(), said))
    return f"{value}." in leading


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

# Orca 48 keeps every description it reads for up to 2 s and drops them all every 2 s, saying
# so in its log (generator.py, _clear_stored_data): a cell read meanwhile, as reading a row
# reads each of its cells, is spoken with the description it had then. Orca 43 keeps none.
DESCRIPTIONS_DROPPED = "GENERATOR: Clearing cache."


class Journey:
    def __init__(self, session):
        self.session = session
        self.quiet_from = 0  # where the log stood when Orca went quiet after the last key
        self.problems = []  # what the current step found wrong, in order

    def expect(self, holds, problem):
        """Notes the problem unless the check holds: a step goes on with its keys after a
        failed check, so that the game is where the next step expects it."""
        if not holds:
            self.problems.append(problem)
        return holds

    def press(self, *keys, heard=None, timeout=MESSAGE_DEADLINE):
        """Presses the keys; returns the time, and what Orca said until heard(what it said)
        held (if given; within `timeout`) and it went quiet."""
        mark = self.session.mark()
        at = now()
        self.session.key(*keys)
        if heard is not None:
            self.wait_for(mark, heard, "the speech", timeout)
        self.session.wait_quiet()
        self.quiet_from = self.session.mark()
        return at, self.session.spoken_since(mark)

    def after_descriptions_dropped(self):
        """A patient player's next key, after the speech of the last: with Orca 48, once Orca
        has dropped the descriptions it read for the last key (which its speech would outlast
        by ear). Orca 43 keeps none to drop."""
        lines = self.session.log_lines()
        if not any(DESCRIPTIONS_DROPPED in line for line in lines):
            return
        since = self.quiet_from
        wait_until(lambda: any(DESCRIPTIONS_DROPPED in line
                               for line in self.session.log_lines()[since:]),
                   "Orca to drop the descriptions it read", timeout=5)

    def wait_for(self, mark, heard, what, timeout):
        """Waits until heard(what Orca said since the mark) holds; it is judged afterwards, so
        a timeout here only ends the wait."""
        try:
            wait_until(lambda: heard(self.session.texts_since(mark)) or None, what,
                       timeout=timeout, interval=0.05)
        except TestFailure:
            pass

    def move(self, key, value, told, what):
        """A move onto the cell with the value, at a patient pace: the cell spoken first, then
        how it is told."""
        self.after_descriptions_dropped()
        _, spoken = self.press(key, heard=lambda said: f"{value}." in said)
        said = [s.text for s in spoken]
        self.expect(cell_first(said, value),
                    f"{what}: the move to {value} did not speak {value} first: {said}")
        if told is not None:
            self.expect(says(said, told), f"{what}: {value} was not told as {told!r}: {said}")
        return said

    def message(self, key, value, text, what):
        """The move that ends a set, at a patient pace: the cell spoken first, then the
        message within the deadline."""
        self.after_descriptions_dropped()
        at, spoken = self.press(key, heard=lambda said: says(said, text))
        said = [s.text for s in spoken]
        self.expect(cell_first(said, value),
                    f"{what}: the move to {value} did not speak {value} first: {said}")
        heard = [s for s in spoken if bare(s.text) == text or bare(s.text).endswith(" " + text)]
        if self.expect(heard, f"{what}: {text!r} was not spoken: {said}"):
            self.expect(heard[0].at - at <= MESSAGE_DEADLINE,
                        f"{what}: {text!r} was spoken {heard[0].at - at:.2f} s after the key")
        return said


# --- the steps of the journey, each its own report ----------------------------------------

def follows_list(said):
    return says(said, "Solutions found") or any(u.startswith("List with") for u in said)


def enter_grid(journey, mark):
    """Entering the grid at start speaks the current cell, 16."""
    session = journey.session
    try:
        session.wait_said(mark, ["16."], timeout=10)
    except TestFailure:
        journey.expect(False, f"at start the current cell was not spoken: "
                              f"{session.texts_since(mark)}")
    session.wait_quiet()
    journey.quiet_from = session.mark()


def picks(journey):
    """Picks speak the cell first and tell it picked; a repeat is told refused."""
    journey.move("Right", 3, PICKED, "first pick")
    journey.move("Left", 16, PICKED, "second pick")
    journey.move("Right", 3, REFUSED, "repeat")
    journey.move("End", 13, PICKED, "third pick")


def solution(journey):
    """A solution: the count spoken, and Orca stays in the grid, not in the list."""
    said = journey.message("Left", 2, count_message(1), "a solution")
    journey.expect(not follows_list(said), f"Orca followed the solutions list: {said}")
    said = journey.move("Left", 3, PICKED, "the move after a solution")
    journey.expect(not any(u.startswith("table with") for u in said),
                   f"Orca had left the grid and came back to it: {said}")


def solution_again(journey):
    """The same solution again; a key pressed while the window is frozen is handled after."""
    session = journey.session
    journey.move("Left", 16, PICKED, "again")
    journey.move("End", 13, PICKED, "again")
    journey.after_descriptions_dropped()
    mark = session.mark()
    at = now()
    session.key("Left", "Down")  # 2 ends the set; Down waits for the window to wake
    journey.wait_for(mark, lambda said: "11." in said, "11", FREEZE + MESSAGE_DEADLINE)
    session.wait_quiet()
    journey.quiet_from = session.mark()
    spoken = session.spoken_since(mark)
    said = [s.text for s in spoken]
    journey.expect(cell_first(said, 2), f"the move to 2 did not speak 2 first: {said}")
    text = "Solution " + combination([2, 3, 13, 16]) + " already found"
    heard = [s for s in spoken if bare(s.text).endswith(text)]
    journey.expect(heard and heard[0].at - at <= MESSAGE_DEADLINE,
                   f"{text!r} was not spoken within {MESSAGE_DEADLINE} s: {said}")
    woken = [s for s in spoken if s.text == "11."]
    if journey.expect(woken, f"the key pressed during the freeze was not handled: {said}"):
        journey.expect(woken[0].at - at >= FREEZE - 0.1,
                       f"a key pressed during the freeze was handled after "
                       f"{woken[0].at - at:.2f} s, before the window woke")


def wrong_total(journey):
    """A wrong total: 11 (picked before), 8, 12, 7."""
    journey.move("Right", 8, PICKED, "wrong set")
    journey.move("Down", 12, PICKED, "wrong set")
    journey.message("Left", 7, sorry([11, 8, 12, 7]), "a wrong total")


def where_am_i(journey):
    """Where Am I gives the cell's row and column."""
    place = lambda said: any("column 3 of 4" in u and "row 3 of 4" in u for u in said)
    _, spoken = journey.press("KP_Enter", heard=place)
    said = [s.text for s in spoken]
    journey.expect(place(said), f"Where Am I did not give row 3, column 3: {said}")


def title_and_status(journey):
    """The title command speaks the caption; pressed twice, the status bar's count."""
    session = journey.session
    caption = lambda said: velmor.CAPTION in [bare(u) for u in said]
    _, spoken = journey.press("Insert+KP_Enter", heard=caption)
    said = [s.text for s in spoken]
    journey.expect(caption(said), f"the title command did not speak the caption: {said}")
    count = count_message(1)
    status = lambda said: any(bare(u) == count or u.startswith(count + " ") for u in said)
    mark = session.mark()
    session.xdotool("key", "--delay", "80", "Insert+KP_Enter", "Insert+KP_Enter")
    journey.wait_for(mark, status, "the status bar", MESSAGE_DEADLINE)
    session.wait_quiet()
    journey.quiet_from = session.mark()
    said = session.texts_since(mark)
    journey.expect(status(said), f"the status-bar command did not read {count!r}: {said}")


def nineteen_more(journey):
    """Nineteen more solutions, a key at a time; Orca stays in the grid throughout. Returns the
    cell the last key moved to."""
    session = journey.session
    steps = plan_solutions(SQUARE.index(7), {frozenset(SQUARE.index(v) for v in
                                                       (2, 3, 13, 16))}, 19)
    mark = session.mark()
    for key, cell in steps:
        # One key at a time, each once Orca has spoken the cell it moved to: Qt passes every
        # key by the screen reader first, and gives up on it when the answer is slow.
        key_mark = session.mark()
        session.key(key)
        journey.wait_for(key_mark, lambda said: f"{SQUARE[cell]}." in said, key, 10)
    journey.wait_for(mark, lambda said: says(said, count_message(20)), "twenty",
                     MESSAGE_DEADLINE)
    session.wait_quiet()
    journey.quiet_from = session.mark()
    said = session.texts_since(mark)
    journey.expect(says(said, count_message(20)),
                   f"the twentieth solution's count was not spoken: {said[-12:]}")
    journey.expect(not follows_list(said), f"Orca followed the solutions list: {said}")
    return steps[-1][1]


def walk(journey):
    """"Show me" spoken when focused; the walk's finds spoken as they appear."""
    session = journey.session
    button = lambda said: any(has_word(u, SHOW_ME) for u in said)
    _, spoken = journey.press("Tab", heard=button)
    journey.expect(button([s.text for s in spoken]),
                   f"the button was not spoken as {SHOW_ME!r}: {[s.text for s in spoken]}")
    mark = session.mark()
    start = now()
    session.key("space")
    finds = [(f"#{n}", combination([SQUARE[i] for i in cells]))
             for n, cells in enumerate(velmor.solutions()[:10], start=1)]
    journey.wait_for(mark, lambda said: any(finds[-1][1] in u for u in said), "the tenth",
                     MESSAGE_DEADLINE + len(finds) * WALK_PAUSE + 2)
    spoken = session.spoken_since(mark)
    said = [s.text for s in spoken]
    journey.expect(any(has_word(u, STOP) for u in said),
                   f"the walk's button was not spoken as {STOP!r}: {said}")
    times = []
    for number, cells in finds:
        number_at = [s.at for s in spoken if has_word(s.text, number)]
        cells_at = [s.at for s in spoken if cells in s.text]
        if not journey.expect(number_at and cells_at,
                              f"find {number} ({cells}) was not spoken: {said}"):
            return
        times.append(max(number_at[0], cells_at[0]))
    journey.expect(times[0] - start <= MESSAGE_DEADLINE,
                   f"the first find was spoken {times[0] - start:.2f} s after the key")
    for n, at in enumerate(times):
        behind = at - times[0] - n * WALK_PAUSE
        journey.expect(behind <= 0.9 * WALK_PAUSE,
                       f"the speech fell behind the walk: find #{n + 1} was spoken "
                       f"{behind:.2f} s late; {said}")


def stop(journey):
    """Stop speaks "Show me" again."""
    session = journey.session
    mark = session.mark()
    session.key("space")
    spoken_again = lambda said: any(has_word(u, SHOW_ME) for u in said)
    journey.wait_for(mark, spoken_again, SHOW_ME, MESSAGE_DEADLINE + 3 * WALK_PAUSE)
    journey.expect(spoken_again(session.texts_since(mark)),
                   f"Stop did not speak {SHOW_ME!r}: {session.texts_since(mark)}")
    session.wait_quiet()
    journey.quiet_from = session.mark()


def back_to_grid(journey, last):
    """Back in the grid after the walk, the current cell is spoken."""
    value = f"{SQUARE[last]}."
    _, spoken = journey.press("shift+Tab", heard=lambda said: value in said)
    said = [s.text for s in spoken]
    journey.expect(value in said, f"back in the grid, {SQUARE[last]} was not spoken: {said}")


def test(program):
    os.makedirs(os.environ.get("HOME", "/tmp"), exist_ok=True)
    with OrcaSession() as session:
        journey = Journey(session)
        mark = session.mark()
        app = session.start_program(program)
        win = session.find_window(app.pid, velmor.CAPTION)
        # Each step reports on its own and presses all its keys whatever it finds, so that the
        # steps after a failed one start where they expect and report too.
        failed = []

        def step(name, play):
            journey.problems = []
            result = play()
            for problem in journey.problems:
                print(f"FAIL: {name}: {problem}")
            print(f"{'FAIL' if journey.problems else 'ok'}: {name}")
            if journey.problems:
                failed.append(name)
            return result

        step("entering the grid", lambda: enter_grid(journey, mark))
        step("picks", lambda: picks(journey))
        step("a solution", lambda: solution(journey))
        step("the solution again, a key during the freeze", lambda: solution_again(journey))
        step("a wrong total", lambda: wrong_total(journey))
        step("Where Am I", lambda: where_am_i(journey))
        step("the title and status-bar commands", lambda: title_and_status(journey))
        last = step("nineteen more solutions", lambda: nineteen_more(journey))
        step("the walk", lambda: walk(journey))
        step("Stop", lambda: stop(journey))
        step("back in the grid", lambda: back_to_grid(journey, last))
        finish(session, app, win)
        if failed:
            raise TestFailure(f"{len(failed)} of 11 steps failed: {', '.join(failed)}")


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
