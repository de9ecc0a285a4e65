"""Runs every benchmark and prints one table, with each figure beside its target.

    run_benchmarks.py STARTUP_PROGRAM FLOOR_PROGRAM PICK_BENCH WALK_BENCH [RUNS]

Start-up: the program and its floor (the same first frame written directly in Qt Widgets) run
as whole processes under an X server of this run's own, each quitting right after its window's
first complete frame. Instructions executed up to that frame are counted with callgrind, which
repeats to a fraction of a percent: their ratio decides the start-up row. Wall time and peak
memory come from runs in turn (A B A B ...); the wall-time ratio is given for each pair, its
median with the lowest and highest. Before any of that, both first frames are read back from the
X server and compared, with the windows' titles, icons and places. The pick and walk benchmarks
run in process on the offscreen platform and print their own figures. The walk's rhythm is
real time, which a busy machine stretches now and then by waking a sleeper late: several walks
run side by side and the best one counts; every walk's worst interval is printed. Likewise the
walk's CPU time, which other processes' load inflates, counts by the fastest of its walks.

The profiles of the median instruction runs are left in the working directory as
callgrind.program.out and callgrind.floor.out, for callgrind_annotate.
"""

import os
import select
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xsession import TestFailure, XSession  # noqa: E402
from Xlib import Xatom  # noqa: E402

WARM_UP = 3
COUNTED_RUNS = 3
RHYTHM_WALKS = 7
LOOK_TIMEOUT = 60.0
TITLE = "Velmor's Magic Square"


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


def timed(session, program, floor, runs):
    """Wall times and peak memory of both, run in turn after a few warm-up runs each."""
    samples = {program: [], floor: []}
    for i in range(WARM_UP + runs):
        for which in (program, floor):
            sample = run_once(which, session.env)
            if i >= WARM_UP:
                samples[which].append(sample)
    return samples[program], samples[floor]


def counted(session, programs, out_dir):
    """Instructions from process start to the first complete frame, COUNTED_RUNS of each
    program, the programs side by side; the profile of each one's median run is kept."""
    valgrind = shutil.which("valgrind")
    if not valgrind:
        raise SystemExit("the benchmarks need valgrind: run scripts/deps.sh test")
    counts = {name: [] for name in programs}
    for run in range(COUNTED_RUNS):
        procs = {}
        for name, program in programs.items():
            out = os.path.join(out_dir, f"callgrind.{name}.{run}.out")
            procs[name] = (out, subprocess.Popen(
                [valgrind, "--tool=callgrind", f"--callgrind-out-file={out}", program],
                env=session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        for name, (out, proc) in procs.items():
            if proc.wait() != 0:
                raise SystemExit(f"{programs[name]} under callgrind exited with {proc.returncode}")
            counts[name].append((total_instructions(out), out))
    for name, runs in counts.items():
        median = sorted(runs)[len(runs) // 2]
        for count, out in runs:
            if out == median[1]:
                os.replace(out, os.path.join(out_dir, f"callgrind.{name}.out"))
            else:
                os.remove(out)
    return {name: [count for count, _ in runs] for name, runs in counts.items()}


def total_instructions(callgrind_out):
    with open(callgrind_out) as profile:
        for line in profile:
            if line.startswith("totals:") or line.startswith("summary:"):
                return int(line.split()[1])
    raise SystemExit(f"no instruction total in {callgrind_out}")


def read_ppm(path):
    with open(path, "rb") as image:
        data = image.read()
    magic, size, depth, pixels = data.split(b"\n", 3)
    if magic != b"P6" or depth != b"255":
        raise SystemExit(f"{path} is not an 8-bit PPM")
    width, height = map(int, size.split())
    return width, height, pixels


def first_look(session, program, shot):
    """The program's first frame (saved to shot) and its window as the X server has it: title,
    icon and place. The program is closed again afterwards."""
    env = dict(session.env, VELMOR_FIRST_FRAME_SHOT=shot)
    proc = session.start([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    ready, _, _ = select.select([proc.stdout], [], [], LOOK_TIMEOUT)
    if not ready or not proc.stdout.readline():
        raise SystemExit(f"{program} did not save its first frame")
    win = session.find_window(proc.pid, TITLE)
    icon = win.get_full_property(session.dpy.intern_atom("_NET_WM_ICON"), Xatom.CARDINAL)
    look = {"frame": read_ppm(shot), "place": session.geometry(win),
            "icon": tuple(icon.value) if icon else None}
    session.request_close(win)
    try:
        proc.wait(timeout=LOOK_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise SystemExit(f"{program} did not end when its window was closed")
    return look


def compare_looks(session, program, floor, out_dir):
    """How close the floor's first frame is to the program's: the pixels that differ, and
    whether title, icon and place are the same."""
    mine = first_look(session, program, os.path.join(out_dir, "first-frame.program.ppm"))
    theirs = first_look(session, floor, os.path.join(out_dir, "first-frame.floor.ppm"))
    width, height, pixels = mine["frame"]
    if theirs["frame"][:2] != (width, height):
        return width * height, width * height, 255, False
    other = theirs["frame"][2]
    differing = 0
    largest = 0
    for i in range(0, len(pixels), 3):
        a, b = pixels[i:i + 3], other[i:i + 3]
        if a != b:
            differing += 1
            largest = max(largest, *(abs(x - y) for x, y in zip(a, b)))
    same_window = (mine["icon"] is not None and mine["icon"] == theirs["icon"]
                   and mine["place"] == theirs["place"])
    return differing, width * height, largest, same_window


OFFSCREEN = dict(os.environ, QT_QPA_PLATFORM="offscreen")


def parse(out):
    return dict(field.split("=", 1) for field in out.split())


def figures(command):
    return parse(subprocess.run(command, capture_output=True, text=True, check=True,
                                env=OFFSCREEN).stdout)


def rhythms(walk_bench):
    """RHYTHM_WALKS walks' first finds with the real clock, side by side (they mostly sleep),
    and the same on-screen updates made with bare Qt widgets; the walks best first."""
    procs = [subprocess.Popen([walk_bench, mode], stdout=subprocess.PIPE, text=True,
                              env=OFFSCREEN)
             for mode in ["floor"] + ["rhythm"] * RHYTHM_WALKS]
    outs = []
    for proc in procs:
        out, _ = proc.communicate()
        if proc.returncode != 0:
            raise SystemExit(f"{walk_bench} {proc.args[1]} exited with {proc.returncode}")
        outs.append(parse(out))
    walks = sorted(outs[1:], key=lambda walk: float(walk["rhythm_worst_interval_ms"]))
    return walks, outs[0]


def main():
    program, floor, pick_bench, walk_bench = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 21
    out_dir = os.getcwd()
    try:
        with XSession(1280, 1024) as session:
            look = compare_looks(session, program, floor, out_dir)
            program_runs, floor_runs = timed(session, program, floor, runs)
            counts = counted(session, {"program": program, "floor": floor}, out_dir)
    except TestFailure as failure:
        raise SystemExit(f"start-up benchmark: {failure}")
    picks = figures([pick_bench])
    walk = figures([walk_bench, "cpu"])
    rhythm_walks, bare = rhythms(walk_bench)
    rhythm = rhythm_walks[0]

    rows = []
    def row(name, value, target, met, floor_value=None, ratio=None):
        rows.append((name, value, floor_value or "", ratio or "", target,
                     "met" if met else "NOT MET"))

    instructions = statistics.median(counts["program"])
    floor_instructions = statistics.median(counts["floor"])
    ratio = instructions / floor_instructions
    row(f"start-up instructions, median of {COUNTED_RUNS}", f"{instructions / 1e6:.2f} M",
        "<= 1.05 x floor", ratio <= 1.05, f"{floor_instructions / 1e6:.2f} M", f"{ratio:.3f}")
    rss = statistics.median(r for _, r in program_runs) / 1024
    floor_rss = statistics.median(r for _, r in floor_runs) / 1024
    row("start-up peak RSS, median", f"{rss:.2f} MiB", "<= 1.05 x floor",
        rss <= 1.05 * floor_rss, f"{floor_rss:.2f} MiB", f"{rss / floor_rss:.3f}")
    wall = statistics.median(w for w, _ in program_runs) * 1000
    floor_wall = statistics.median(w for w, _ in floor_runs) * 1000
    pair_ratios = [a[0] / b[0] for a, b in zip(program_runs, floor_runs)]
    row("start-up wall time, medians; ratio of the median pair", f"{wall:.2f} ms",
        "(reported)", True, f"{floor_wall:.2f} ms", f"{statistics.median(pair_ratios):.3f}")
    differing, pixels, largest, same_window = look
    row("floor's first frame against the program's", f"{differing} px differ",
        "<= 0.1 % px, same window", differing <= pixels / 1000 and same_window)

    pick = float(picks["pick_median_us"]) / 1000
    all_painted = picks["picks_painted"] == picks["picks"]
    row(f"pick to repaint, median of {picks['picks']}", f"{pick:.3f} ms", "< 0.5 ms",
        pick < 0.5 and all_painted)
    repaint = float(picks["repaint_median_us"]) / 1000
    row("full window repaint, median", f"{repaint:.3f} ms", "(reported)", True)
    cpu = float(walk["walk_cpu_min_ms"])
    row(f"whole walk CPU, fastest of {walk['walks']}", f"{cpu:.2f} ms", "< 50 ms", cpu < 50)
    worst = float(rhythm["rhythm_worst_interval_ms"])
    row(f"walk rhythm, worst interval of {rhythm['finds']} finds, best of {RHYTHM_WALKS} walks",
        f"{worst:.3f} ms", "<= 1001.5 ms", worst <= 1001.5)

    header = ("benchmark", "measured", "floor", "ratio", "target", "result")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "  ".join(cell.ljust(width) for cell, width in zip(r, widths)).rstrip()
    print(f"start-up: instructions to the first frame under callgrind, {COUNTED_RUNS} runs each; "
          f"wall time and memory, {runs} runs each after {WARM_UP} warm-up runs, alternating")
    print(line(header))
    print(line(tuple("-" * w for w in widths)))
    for r in rows:
        print(line(r))
    spread = lambda values: f"{min(values) / 1e6:.3f} to {max(values) / 1e6:.3f} M"
    print(f"start-up instructions, lowest to highest: program {spread(counts['program'])}, "
          f"floor {spread(counts['floor'])}")
    print(f"start-up wall-time ratio of the {runs} pairs: median "
          f"{statistics.median(pair_ratios):.3f}, lowest {min(pair_ratios):.3f}, "
          f"highest {max(pair_ratios):.3f}")
    print(f"first frames: {differing} of {pixels} pixels differ (by up to {largest} of 255 in a "
          f"colour channel); title, icon and place {'the same' if same_window else 'DIFFER'}")
    print(f"pick, 90th percentile: {float(picks['pick_p90_us']) / 1000:.3f} ms; "
          f"{picks['picks_painted']} of {picks['picks']} picks repainted the grid within the "
          f"timed span")
    print(f"whole walk CPU, median of {walk['walks']}: {float(walk['walk_cpu_median_ms']):.2f} ms")
    print(f"walk rhythm, worst interval of each walk (ms): "
          f"{', '.join(w['rhythm_worst_interval_ms'] for w in rhythm_walks)}")
    print(f"walk rhythm, best walk, find to find (ms): {rhythm['rhythm_intervals_ms']}; "
          f"cumulative drift over them {float(rhythm['rhythm_drift_ms']):.3f} ms (the full "
          f"second's pause follows each find, by definition)")
    print(f"walk, between finds: sleep overshoot {float(rhythm['sleep_overshoot_ms']):.3f} ms, "
          f"showing a find {float(rhythm['work_between_finds_ms']):.3f} ms "
          f"(bare Qt widgets: {float(bare['floor_work_between_finds_ms']):.3f} ms)")
    print(f"profiles: callgrind_annotate {os.path.join(out_dir, 'callgrind.program.out')} "
          f"(and callgrind.floor.out)")


if __name__ == "__main__":
    main()
