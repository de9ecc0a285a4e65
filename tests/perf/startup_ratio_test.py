"""The start-up check: the instructions from process start to the first complete frame, the
program's against the floor's (the same first frame written directly in Qt Widgets,
bench/floor_window.cpp), one run of each under callgrind. Fails when the program costs more than
LIMIT times the floor; prints both counts, phase by phase, and for the phase that grew most the
functions that grew most in it (inclusive).

    startup_ratio_test.py STARTUP_PROGRAM FLOOR_PROGRAM
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
from startup_count import (PHASE_TITLES, counting_env, grown, phase_table,  # noqa: E402
                           phases, start_counted, total)
from xsession import TestFailure, XSession  # noqa: E402

LIMIT = 1.05
RUN_TIMEOUT = 100


def main():
    programs = {"program": sys.argv[1], "floor": sys.argv[2]}
    with XSession() as session, tempfile.TemporaryDirectory(prefix="velmor-perf-") as out_dir:
        env = counting_env(session)
        # Uncounted first, so that what a first start leaves behind (fontconfig's caches, say)
        # is there for both counted runs alike.
        for program in programs.values():
            subprocess.run([program], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=RUN_TIMEOUT, check=True)
        runs = {name: start_counted(program, env, os.path.join(out_dir, f"callgrind.{name}"))
                for name, program in programs.items()}
        for name, run in runs.items():
            if run.wait(timeout=RUN_TIMEOUT) != 0:
                raise TestFailure(f"{programs[name]} under callgrind exited with {run.returncode}")
        counted = {name: phases(os.path.join(out_dir, f"callgrind.{name}")) for name in runs}

        mine, theirs = total(counted["program"]), total(counted["floor"])
        ratio = mine / theirs
        print(f"start-up instructions to the first frame: program {mine / 1e6:.2f} M, floor "
              f"{theirs / 1e6:.2f} M, ratio {ratio:.3f} (limit {LIMIT})")
        lines, phase = phase_table(counted["program"], counted["floor"])
        print("\n".join(lines))
        libraries, functions = grown(counted["program"][phase][1], counted["floor"][phase][1])
        print(f"grown most: {PHASE_TITLES[phase]}; in it, the instructions executed grew most "
              "in these libraries and functions:")
        for growth, program_cost, floor_cost, name in libraries + functions:
            print(f"  {growth / 1e6:+7.2f} M  ({program_cost / 1e6:6.2f} against "
                  f"{floor_cost / 1e6:6.2f})  {name[:100]}")
        if ratio > LIMIT:
            raise TestFailure(f"start-up costs {ratio:.3f} x the floor's instructions, more than "
                              f"{LIMIT}")
    print("ok: start-up within the limit")


if __name__ == "__main__":
    try:
        main()
    except (TestFailure, subprocess.SubprocessError) as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
