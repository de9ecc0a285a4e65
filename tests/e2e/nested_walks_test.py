"""A program clicking "Show me" for the user: hundreds of clicks on the button queued while a
walk runs, handled as Stop and Show me in turn, each pair nesting one more walk. Walks nest only
so deep, so the program survives them and ends with status 0 when it is closed.

The program runs with a 1 MiB stack here: a few hundred nested walks would overflow it, as about
2,100 overflow the usual 8 MiB, and the walks the program allows at once need about 0.3 MiB.
"""

import resource

import velmor
from xsession import XSession, run, wait_until

STACK_LIMIT = 1 << 20
PAIRS = 400


def start_with_stack_limit(session, program):
    soft, hard = resource.getrlimit(resource.RLIMIT_STACK)
    resource.setrlimit(resource.RLIMIT_STACK, (STACK_LIMIT, hard))
    try:
        return velmor.start(session, program)
    finally:
        resource.setrlimit(resource.RLIMIT_STACK, (soft, hard))


def test(program):
    with XSession(1024, 768) as session:
        app, win = start_with_stack_limit(session, program)
        velmor.reveal_show_me(session, win)
        before = session.area(win, *velmor.LABEL1)
        session.click(win, *velmor.button_centre())
        wait_until(lambda: session.area(win, *velmor.LABEL1) != before, "the first find")
        session.xdotool("mousemove", "--window", win.id, *velmor.button_centre(),
                        "click", "--repeat", 2 * PAIRS, "--delay", "0", "1")
        # The close comes after every click: the program has handled them all by then.
        session.finish(app, win)
        print(f"{PAIRS} pairs of clicks on the button during a walk, then closed: status 0")


if __name__ == "__main__":
    run(test)
