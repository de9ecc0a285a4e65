"""Runs every benchmark and prints one table, with each figure beside its target.

    run_benchmarks.py STARTUP_PROGRAM FLOOR_PROGRAM PICK_BENCH WALK_BENCH PROGRAM X_DRIVER [RUNS]

Start-up: the program and its floor (the same first frame written directly in Qt Widgets,
linking nothing of the program) run as whole processes under an X server of this run's own,
each quitting right after its window's first complete frame. Instructions executed up to that
frame are counted with callgrind, which repeats to a fraction of a percent: their ratio decides
the start-up row. Wall time and peak memory come from runs in turn (A B A B ...); the wall-time
ratio is given for each pair, its median with the lowest and highest. Before any of that, both
first frames are read back from the X server and compared, with the windows' titles, icons and
places.

Picks and walks on X: the real program, on X servers of this run's own, driven by x_driver
through XTest: every solution picked, each pick timed from the release sent to the server
reporting the grid drawn again and the whole pick drawn, beside two floors of plain Qt widgets
(x_pick_floor): the bare grid, and the same visible work (the grid, and on a pick that finds a
solution the list's new row selected and scrolled to and the message changed), in rounds that
take the three in turn; then walks of "Show me",
the first of a program's run cold and the rest warm, each walk's CPU time the program's own
account of all its threads: walks without pauses by a copy of the program whose clock skips
them, and, last and alone, X_PROGRAMS programs side by side walking with their pauses, whose
rhythm is the time from one find on the server to the next. The same picks and walks also
run in process on the offscreen platform with a virtual clock, the rows so labelled: the cost of
the program's own work without the display server. The offscreen rhythm is real time, which a
busy machine stretches now and then by waking a sleeper late: several walks run side by side and
the best one counts; every walk's worst interval is printed. Likewise the offscreen walk's CPU
time, which other processes' load inflates, counts by the fastest of its walks.

The profiles of the median instruction runs are left in the working directory, a part a phase
of start-up: callgrind.program.out.N and callgrind.floor.out.N, for callgrind_annotate.
"""

import os
import select
import statistics
import subprocess
import sys
import time
from collections import namedtuple

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import velmor  # noqa: E402
from startup_count import counting_env, font_faces, phases, start_counted, total  # noqa: E402
from xsession import TestFailure, XSession  # noqa: E402
from Xlib import Xatom  # noqa: E402

WARM_UP = 3
COUNTED_RUNS = 3
RHYTHM_WALKS = 7
X_PROGRAMS = 3
X_WALKS = 2  # a cold one and a warm one
RHYTHM_FINDS = 10


PAUSELESS_WALKS = 10
PICK_ROUNDS = 3
SHOW_ME_AFTER = 20  # solutions


def intervals(finds):
    return [later - earlier for earlier, later in zip(finds, finds[1:])]


def worst_interval(finds):
    return max(intervals(finds))


def percentile90(samples):
    return statistics.quantiles(samples, n=10)[-1]
LOOK_TIMEOUT = 60.0
GRID_TARGET = 1.2  # x the bare floor's time to the grid drawn

# A run's picks on X: times (us) from each release to the grid drawn and to the whole pick
# drawn, and how many picks showed on the grid.
Picks = namedtuple("Picks", "grid done marked")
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
    """Wall times and peak memory of both, run in turn after a few warm-up runs each, in the
    count's environment (with its fixed fonts)."""
    samples = {program: [], floor: []}
    env = counting_env(session)
    for i in range(WARM_UP + runs):
        for which in (program, floor):
            sample = run_once(which, env)
            if i >= WARM_UP:
                samples[which].append(sample)
    return samples[program], samples[floor]


def counted(session, programs, out_dir):
    """Instructions from process start to the first complete frame, COUNTED_RUNS of each
    program, the programs side by side; the profile of each one's median run is kept."""
    env = counting_env(session)
    counts = {name: [] for name in programs}
    for run in range(COUNTED_RUNS):
        procs = {name: start_counted(program, env, os.path.join(out_dir, f"{name}.{run}"))
                 for name, program in programs.items()}
        for name, proc in procs.items():
            if proc.wait() != 0:
                raise SystemExit(f"{programs[name]} under callgrind exited with {proc.returncode}")
            counts[name].append(total(phases(os.path.join(out_dir, f"{name}.{run}"))))
    for name, runs in counts.items():
        median = runs.index(sorted(runs)[len(runs) // 2])
        for run in range(COUNTED_RUNS):
            for _, part in phases(os.path.join(out_dir, f"{name}.{run}")).values():
                if run == median:
                    os.replace(part, os.path.join(out_dir, f"callgrind.{name}.out.{part[-1]}"))
                else:
                    os.remove(part)
            for rest in os.listdir(out_dir):
                if rest.startswith(f"{name}.{run}"):
                    os.remove(os.path.join(out_dir, rest))
    return counts


def counted_with_machine_fonts(session, programs, out_dir):
    """One count of each with the machine's own fonts in place of the fixed ones, and how many
    faces those are."""
    env = counting_env(session, machine_fonts=True)
    counts = {}
    for name, program in programs.items():
        out = os.path.join(out_dir, f"machine-fonts.{name}")
        proc = start_counted(program, env, out)
        if proc.wait() != 0:
            raise SystemExit(f"{program} under callgrind exited with {proc.returncode}")
        found = phases(out)
        counts[name] = total(found)
        for _, part in found.values():
            os.remove(part)
        for rest in os.listdir(out_dir):
            if rest.startswith(f"machine-fonts.{name}"):
                os.remove(os.path.join(out_dir, rest))
    return counts, font_faces(env)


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


class Driven:
    """A program on an X server of its own, driven by x_driver: it picks the first `solutions`
    solutions, then walks `walks` times, with the program's pauses or without them."""

    def __init__(self, driver, program, solutions, walks=0, pauses="real", args=()):
        self.session = XSession(1280, 1024)
        try:
            app, win = velmor.start(self.session, program, args=args)
            x, y = velmor.GRID
            side = 2 * velmor.GRID_BORDER + 4 * velmor.CELL + 3 * velmor.LINE
            cells = velmor.reveal_clicks(solutions)
            self.proc = subprocess.Popen(
                [driver, f"window={win.id}", f"pid={app.pid}", f"grid={x},{y},{side},{side}",
                 "label={},{},{},{}".format(*velmor.LABEL1),
                 "button={},{}".format(*velmor.button_centre()),
                 "picks=" + ";".join("{},{}".format(*velmor.cell_centre(c)) for c in cells),
                 f"walks={walks}", f"finds={len(velmor.solutions())}", f"pauses={pauses}"],
                env=self.session.env, stdout=subprocess.PIPE, text=True)
        except TestFailure as failure:
            self.session.close()
            raise SystemExit(f"on X: {failure}")
        except BaseException:
            self.session.close()
            raise

    def results(self):
        """The pick times (us) to the grid drawn and to the whole pick drawn, how many picks
        showed, and each walk's CPU time (ms) and find times (ms from its click)."""
        try:
            out, _ = self.proc.communicate()
        finally:
            self.session.close()
        if self.proc.returncode != 0:
            raise SystemExit(f"{self.proc.args[0]} exited with {self.proc.returncode}")
        picks, walks = Picks([], [], 0), []
        for fields in map(parse, out.splitlines()):
            if "pick_us" in fields:
                picks = Picks([float(t) for t in fields["pick_us"].split(",")],
                              [float(t) for t in fields["done_us"].split(",")],
                              int(fields["marked"]))
            else:
                walks.append((float(fields["cpu_ms"]),
                              [float(t) for t in fields["find_ms"].split(",")]))
        return picks, walks


def picks_on_x(driver, runs):
    """Every solution picked on X by each of `runs` ({name: (program, arguments)}), one program
    at a time, in PICK_ROUNDS rounds that take them in turn, so that a drift in the machine's
    load weighs on all alike; {name: Picks} of all its rounds together."""
    picks = {name: Picks([], [], 0) for name in runs}
    for _ in range(PICK_ROUNDS):
        for name, (program, args) in runs.items():
            got = Driven(driver, program, len(velmor.solutions()), args=args).results()[0]
            had = picks[name]
            picks[name] = Picks(had.grid + got.grid, had.done + got.done, had.marked + got.marked)
    return picks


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
    program, floor, pick_bench, walk_bench, real_program, pauseless, pick_floor, driver = \
        sys.argv[1:9]
    runs = int(sys.argv[9]) if len(sys.argv) > 9 else 21
    out_dir = os.getcwd()
    try:
        with XSession(1280, 1024) as session:
            look = compare_looks(session, program, floor, out_dir)
            program_runs, floor_runs = timed(session, program, floor, runs)
            counts = counted(session, {"program": program, "floor": floor}, out_dir)
            machine_counts, machine_faces = counted_with_machine_fonts(
                session, {"program": program, "floor": floor}, out_dir)
            fixed_faces = font_faces(counting_env(session))
    except TestFailure as failure:
        raise SystemExit(f"start-up benchmark: {failure}")
    x_picks, bare_picks, same_work_picks = picks_on_x(driver, {
        "program": (real_program, ()), "bare": (pick_floor, ()),
        "same work": (pick_floor, ("same-work",))}).values()
    pauseless_walks = [Driven(driver, pauseless, SHOW_ME_AFTER, PAUSELESS_WALKS,
                              "none").results()[1] for _ in range(X_PROGRAMS)]
    picks = figures([pick_bench])
    walk = figures([walk_bench, "cpu"])
    rhythm_walks, bare = rhythms(walk_bench)
    rhythm = rhythm_walks[0]
    # Last and alone, as the rest would stretch their rhythm: the walks with their real pauses,
    # side by side (they mostly sleep).
    paused = [Driven(driver, real_program, SHOW_ME_AFTER, X_WALKS) for _ in range(X_PROGRAMS)]
    paused_walks = [run.results()[1] for run in paused]

    rows = []
    def row(name, value, target, met, floor_value=None, ratio=None):
        rows.append((name, value, floor_value or "", ratio or "", target,
                     "met" if met else "NOT MET"))

    instructions = statistics.median(counts["program"])
    floor_instructions = statistics.median(counts["floor"])
    ratio = instructions / floor_instructions
    row(f"start-up instructions, median of {COUNTED_RUNS}, fixed fonts ({fixed_faces} faces)",
        f"{instructions / 1e6:.2f} M", "<= 1.02 x floor", ratio <= 1.02,
        f"{floor_instructions / 1e6:.2f} M", f"{ratio:.3f}")
    row(f"start-up instructions, the machine's own fonts ({machine_faces} faces)",
        f"{machine_counts['program'] / 1e6:.2f} M", "(reported)", True,
        f"{machine_counts['floor'] / 1e6:.2f} M",
        f"{machine_counts['program'] / machine_counts['floor']:.3f}")
    rss = statistics.median(r for _, r in program_runs) / 1024
    floor_rss = statistics.median(r for _, r in floor_runs) / 1024
    row("start-up peak RSS, median", f"{rss:.2f} MiB", "<= 1.03 x floor",
        rss <= 1.03 * floor_rss, f"{floor_rss:.2f} MiB", f"{rss / floor_rss:.3f}")
    wall = statistics.median(w for w, _ in program_runs) * 1000
    floor_wall = statistics.median(w for w, _ in floor_runs) * 1000
    pair_ratios = [a[0] / b[0] for a, b in zip(program_runs, floor_runs)]
    row("start-up wall time, medians; ratio of the median pair", f"{wall:.2f} ms",
        "(reported)", True, f"{floor_wall:.2f} ms", f"{statistics.median(pair_ratios):.3f}")
    differing, pixels, largest, same_window = look
    row("floor's first frame against the program's", f"{differing} px differ",
        "<= 0.1 % px, same window", differing <= pixels / 1000 and same_window)

    all_shown = all(len(run.grid) == run.marked for run in (x_picks, bare_picks, same_work_picks))
    ms = lambda samples, figure: figure(samples) / 1000
    for figure, name in ((statistics.median, f"median of {len(x_picks.grid)}"),
                         (percentile90, "90th percentile")):
        mine, theirs = ms(x_picks.done, figure), ms(same_work_picks.done, figure)
        row(f"pick on X, input to the whole pick drawn, {name}; floor: the same work",
            f"{mine:.3f} ms", "<= same-work floor", mine <= theirs and all_shown,
            f"{theirs:.3f} ms", f"{mine / theirs:.3f}")
    for figure, name in ((statistics.median, "median"), (percentile90, "90th percentile")):
        mine, theirs = ms(x_picks.grid, figure), ms(bare_picks.grid, figure)
        row(f"pick on X, input to the grid drawn, {name}; floor: the bare grid",
            f"{mine:.3f} ms", f"<= {GRID_TARGET} x bare floor",
            mine <= GRID_TARGET * theirs and all_shown, f"{theirs:.3f} ms", f"{mine / theirs:.3f}")
    pick = float(picks["pick_median_us"]) / 1000
    all_painted = picks["picks_painted"] == picks["picks"]
    row(f"pick offscreen, release to repaint, median of {picks['picks']}", f"{pick:.3f} ms",
        "(reported)", all_painted)
    repaint = float(picks["repaint_median_us"]) / 1000
    row("full window repaint offscreen, median", f"{repaint:.3f} ms", "(reported)", True)
    cold = [walks[0][0] for walks in pauseless_walks]
    warm = [cpu for walks in pauseless_walks for cpu, _ in walks[1:]]
    row(f"whole walk CPU on X without pauses, warm, median of {len(warm)}",
        f"{statistics.median(warm):.2f} ms", "< 50 ms", statistics.median(warm) < 50)
    row(f"whole walk CPU on X without pauses, first (cold), median of {len(cold)}",
        f"{statistics.median(cold):.2f} ms", "< 60 ms", statistics.median(cold) < 60)
    paused_cold = [walks[0][0] for walks in paused_walks]
    paused_warm = [cpu for walks in paused_walks for cpu, _ in walks[1:]]
    row(f"whole walk CPU on X with its pauses, warm, median of {len(paused_warm)}",
        f"{statistics.median(paused_warm):.2f} ms", "(reported)", True)
    row(f"whole walk CPU on X with its pauses, first (cold), median of {len(paused_cold)}",
        f"{statistics.median(paused_cold):.2f} ms", "(reported)", True)
    cpu = float(walk["walk_cpu_min_ms"])
    row(f"whole walk CPU offscreen, warm, fastest of {int(walk['walks']) - 1}", f"{cpu:.2f} ms",
        "(reported)", True)
    row("whole walk CPU offscreen, first (cold)", f"{float(walk['walk_cpu_first_ms']):.2f} ms",
        "(reported)", True)
    x_worst = [worst_interval(finds[:RHYTHM_FINDS]) for walks in paused_walks
               for _, finds in walks]
    row(f"walk rhythm on X, worst interval of {RHYTHM_FINDS} finds, best of {len(x_worst)} walks",
        f"{min(x_worst):.3f} ms", "<= 1001.5 ms", min(x_worst) <= 1001.5)
    worst = float(rhythm["rhythm_worst_interval_ms"])
    row(f"walk rhythm offscreen, worst interval of {rhythm['finds']} finds, best of "
        f"{RHYTHM_WALKS} walks", f"{worst:.3f} ms", "(reported)", True)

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
    for name, run in (("the program", x_picks), ("the bare floor", bare_picks),
                      ("the same-work floor", same_work_picks)):
        print(f"pick on X, {name}: {run.marked} of {len(run.grid)} picks showed on the grid; to "
              f"the grid drawn fastest {min(run.grid) / 1000:.3f} ms, slowest "
              f"{max(run.grid) / 1000:.3f} ms; to the whole pick, median "
              f"{statistics.median(run.done) / 1000:.3f} ms, 90th percentile "
              f"{percentile90(run.done) / 1000:.3f} ms")
    print(f"pick offscreen, 90th percentile: {float(picks['pick_p90_us']) / 1000:.3f} ms; "
          f"{picks['picks_painted']} of {picks['picks']} picks repainted the grid within the "
          f"timed span")
    for number, walks in enumerate(paused_walks, 1):
        print(f"program {number} on X, walks with their pauses, cold first: CPU (ms) "
              f"{', '.join(f'{cpu:.2f}' for cpu, _ in walks)}; worst interval of the first "
              f"{RHYTHM_FINDS} finds (ms) "
              f"{', '.join(f'{worst_interval(f[:RHYTHM_FINDS]):.3f}' for _, f in walks)}; of all "
              f"finds {', '.join(f'{worst_interval(f):.3f}' for _, f in walks)}; median "
              f"interval {', '.join(f'{statistics.median(intervals(f)):.3f}' for _, f in walks)}")
    for number, walks in enumerate(pauseless_walks, 1):
        print(f"program {number} on X, walks without pauses, cold first: CPU (ms) "
              f"{', '.join(f'{cpu:.2f}' for cpu, _ in walks)}")
    print(f"whole walk CPU offscreen, warm, median of {int(walk['walks']) - 1}: "
          f"{float(walk['walk_cpu_median_ms']):.2f} ms")
    print(f"walk rhythm offscreen, worst interval of each walk (ms): "
          f"{', '.join(w['rhythm_worst_interval_ms'] for w in rhythm_walks)}")
    print(f"walk rhythm, best walk, find to find (ms): {rhythm['rhythm_intervals_ms']}; "
          f"cumulative drift over them {float(rhythm['rhythm_drift_ms']):.3f} ms (the full "
          f"second's pause follows each find, by definition)")
    print(f"walk, between finds: sleep overshoot {float(rhythm['sleep_overshoot_ms']):.3f} ms, "
          f"showing a find {float(rhythm['work_between_finds_ms']):.3f} ms "
          f"(bare Qt widgets: {float(bare['floor_work_between_finds_ms']):.3f} ms)")
    print(f"profiles, a part a phase of start-up: callgrind_annotate "
          f"{os.path.join(out_dir, 'callgrind.program.out')}.N (and callgrind.floor.out.N)")


if __name__ == "__main__":
    main()
