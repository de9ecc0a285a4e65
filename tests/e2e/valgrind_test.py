"""The real program under valgrind's memcheck through a whole journey: no invalid reads or
writes, no use of uninitialised memory, and no memory definitely lost. Reports that belong to the
toolkit are suppressed by name in tests/valgrind/toolkit.supp.

    valgrind_test.py PROGRAM SUPPRESSIONS
"""

import os
import sys

import velmor
from journey import play
from xsession import TestFailure, UrlOpener, XSession, run


def test(program):
    suppressions = sys.argv[2]
    with XSession() as session:
        opener = UrlOpener(session)
        log = os.path.join(session.tmp, "memcheck.log")
        checked = session.start([
            "valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite",
            "--errors-for-leak-kinds=definite", "--num-callers=40",
            # Qt's launcher for the URL opener is a fork of the program that only runs exec.
            "--child-silent-after-fork=yes",
            f"--suppressions={suppressions}", "--error-exitcode=97", f"--log-file={log}",
            program], env=opener.env)
        win = session.find_window(None, velmor.CAPTION)
        play(session, win, opener, timeout=120)
        session.request_close(win)
        status = checked.wait(timeout=120)
        with open(log) as out:
            report = out.read()
        summary = [line for line in report.splitlines() if "ERROR SUMMARY" in line or
                   "definitely lost:" in line]
        print("\n".join(summary))
        if status != 0 or "ERROR SUMMARY: 0 errors" not in report:
            print(report)
            raise TestFailure(f"memcheck found errors (exit status {status})")


if __name__ == "__main__":
    run(test)
