"""Runs every benchmark and prints one table, with each figure beside its target.

    run_benchmarks.py STARTUP_PROGRAM FLOOR_PROGRAM PICK_BENCH WALK_BENCH [RUNS]

Start-up: both programs run as whole processes, in turn (A B A B ...), under an X server of
this run's own, each quitting right after its window's first complete frame; the medians of
wall time and peak memory are compared. The pick and walk benchmarks run in process on the
offscreen platform and print their own figures.
"""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xsession import XSession  # noqa: E402

WARM_UP = 3


def run_once(program, env):
    """Wall time (s) and peak resident memory (KiB) of one run of the program."""
    started = time.perf_counter()
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - started
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise SystemExit(f"{program} exited with {proc.returncode}")
    return elapsed, usage.ru_maxrss


def startup(program, floor, runs):
    with XSession(1280, 1024) as session:
        samples = {program: [], floor: []}
        for i in range(WARM_UP + runs):
            for which in (program, floor):
                sample = run_once(which, session.env)
                if i >= WARM_UP:
                    samples[which].append(sample)
    def medians(which):
        walls, rss = zip(*samples[which])
        return statistics.median(walls) * 1000, statistics.median(rss) / 1024
    return medians(program), medians(floor)


def figures(command):
    out = subprocess.run(command, capture_output=True, text=True, check=True,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
    return dict(field.split("=", 1) for field in out.split())


def main():
    program, floor, pick_bench, walk_bench = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 21
    (wall, rss), (floor_wall, floor_rss) = startup(program, floor, runs)
    picks = figures([pick_bench])
    walk = figures([walk_bench])

    rows = []
    def row(name, value, unit, target, met, floor_value=None):
        ratio = f"{value / floor_value:.3f}" if floor_value else ""
        floor_text = f"{floor_value:.2f} {unit}" if floor_value else ""
        rows.append((name, f"{value:.2f} {unit}", floor_text, ratio, target,
                     "met" if met else "NOT MET"))
    row("start-up wall time, median", wall, "ms", "<= 1.15 x floor", wall <= 1.15 * floor_wall,
        floor_wall)
    row("start-up peak RSS, median", rss, "MiB", "<= 1.10 x floor", rss <= 1.10 * floor_rss,
        floor_rss)
    pick = float(picks["pick_median_us"]) / 1000
    all_painted = picks["picks_painted"] == picks["picks"]
    row(f"pick to repaint, median of {picks['picks']}", pick, "ms", "< 0.5 ms",
        pick < 0.5 and all_painted)
    repaint = float(picks["repaint_median_us"]) / 1000
    row("full window repaint, median", repaint, "ms", "(reported)", True)
    cpu = float(walk["walk_cpu_median_ms"])
    row(f"whole walk CPU, median of {walk['walks']}", cpu, "ms", "< 50 ms", cpu < 50)
    rhythm = float(walk["rhythm_max_dev_ms"])
    row("walk rhythm, worst of 5 finds", rhythm, "ms", "<= 2 ms", rhythm <= 2)

    header = ("benchmark", "measured", "floor", "ratio", "target", "result")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "  ".join(cell.ljust(width) for cell, width in zip(r, widths)).rstrip()
    print(f"start-up: {runs} runs each after {WARM_UP} warm-up runs, alternating")
    print(line(header))
    print(line(tuple("-" * w for w in widths)))
    for r in rows:
        print(line(r))
    print(f"walk rhythm, deviation of finds 1 to 5 (ms): {walk['rhythm_devs_ms']}")
    print(f"pick, 90th percentile: {float(picks['pick_p90_us']) / 1000:.3f} ms; "
          f"{picks['picks_painted']} of {picks['picks']} picks repainted the grid within the "
          f"timed span")


if __name__ == "__main__":
    main()
