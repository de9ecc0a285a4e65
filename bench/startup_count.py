"""Instructions from process start to the first complete frame, counted with callgrind, phase
by phase, for the start-up benchmark and its check in the test suite.

The start-up programs cut their profile into parts, one a phase (bench/first_frame_exit.cpp):
loading, the application object, the window made and shown, the first frame. The count runs in
an environment of its own (below), so that it repeats from run to run and machine to machine.
"""

import collections
import os
import re
import shutil
import subprocess

PHASES = ("loading", "application", "window", "first frame")
PHASE_TITLES = {
    "loading": "loading and linking, to main",
    "application": "Qt's application object",
    "window": "the window made and shown",
    "first frame": "the first frame painted and on the display",
}


def counting_env(session):
    """The session's environment with nothing in it that changes the count from one run or
    machine to the next: Qt's hash seed fixed, the C locale, and none of the user's Qt
    settings."""
    env = {name: value for name, value in session.env.items() if not name.startswith("QT_")}
    env.update(QT_HASH_SEED="0", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("XDG_CURRENT_DESKTOP", None)
    return env


def valgrind():
    found = shutil.which("valgrind")
    if not found:
        raise SystemExit("counting instructions needs valgrind: run scripts/deps.sh test")
    return found


def start_counted(program, env, out):
    """Starts the program under callgrind, writing its profile's parts to out.N."""
    for stale in parts_of(out):
        os.remove(stale)
    return subprocess.Popen([valgrind(), "--tool=callgrind", f"--callgrind-out-file={out}",
                             program], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def parts_of(out):
    folder, name = os.path.split(out)
    return sorted(os.path.join(folder or ".", entry) for entry in os.listdir(folder or ".")
                  if entry == name or entry.startswith(name + "."))


def phases(out):
    """{phase: (instructions, part file)} of a finished run whose profile went to out."""
    found = {}
    for part in parts_of(out):
        trigger, total = None, None
        with open(part) as profile:
            for line in profile:
                if line.startswith("desc: Trigger: Client Request: "):
                    trigger = line.split(": ", 3)[3].strip()
                elif line.startswith("totals:") or line.startswith("summary:"):
                    total = int(line.split()[1])
        if trigger in PHASES and total is not None:
            found[trigger] = (total, part)
    missing = [phase for phase in PHASES if phase not in found]
    if missing:
        raise SystemExit(f"the profile {out} has no part for: {', '.join(missing)}")
    return found


def total(counted_phases):
    return sum(count for count, _ in counted_phases.values())


def own_costs(part):
    """The instructions each function executed itself in one part of a profile, by function
    and by library, read from callgrind's own format: a cost line after a calls= line is the
    call's, the rest are the function's own."""
    names = {"ob": {}, "fn": {}}
    library, function = "?", "?"
    functions, libraries = collections.Counter(), collections.Counter()
    call_cost_next = False
    with open(part) as profile:
        for line in profile:
            key, _, value = line.rstrip("\n").partition("=")
            if key in ("ob", "fn"):
                match = re.match(r"\((\d+)\)(?: (.*))?", value)
                name = value
                if match:
                    name = names[key].setdefault(match.group(1), match.group(2))
                if key == "ob":
                    library = os.path.basename(name)
                else:
                    function = name
            elif key in ("cob", "cfn", "cfi", "cfl"):
                match = re.match(r"\((\d+)\) (.*)", value)
                if match and key in ("cob", "cfn"):
                    names[key[1:]].setdefault(match.group(1), match.group(2))
            elif key == "calls":
                call_cost_next = True
            elif line[:1].isdigit() or line[:1] in "+-*":
                if call_cost_next:
                    call_cost_next = False
                    continue
                cost = int(line.split()[-1])
                functions[f"{function} [{library}]"] += cost
                libraries[library] += cost
    return functions, libraries


def grown(program_part, floor_part, count=5):
    """Where one phase grew from the floor to the program: the libraries and the functions
    whose own instructions grew most; each as [(grown by, program's, floor's, name)]."""
    def most_grown(mine, theirs):
        return sorted(((mine[name] - theirs[name], mine[name], theirs[name], name)
                       for name in mine.keys() | theirs.keys()), reverse=True)[:count]
    my_functions, my_libraries = own_costs(program_part)
    their_functions, their_libraries = own_costs(floor_part)
    return most_grown(my_libraries, their_libraries), most_grown(my_functions, their_functions)


def phase_table(program_phases, floor_phases):
    """Lines comparing the two phase by phase, and the name of the phase that grew most."""
    lines = [f"{'phase':<45} {'program':>10} {'floor':>10} {'grown by':>10}"]
    growth = {}
    for phase in PHASES:
        mine, theirs = program_phases[phase][0], floor_phases[phase][0]
        growth[phase] = mine - theirs
        lines.append(f"{PHASE_TITLES[phase]:<45} {mine / 1e6:>8.2f} M {theirs / 1e6:>8.2f} M "
                     f"{(mine - theirs) / 1e6:>+8.2f} M")
    return lines, max(growth, key=growth.get)
