"""Instructions from process start to the first complete frame, counted with callgrind, phase
by phase, for the start-up benchmark and its check in the test suite.

The start-up programs cut their profile into parts, one a phase (bench/first_frame_exit.cpp):
loading, the application object, the window made and shown, the first frame. The count runs in
an environment of its own (below), so that it repeats from run to run and machine to machine.
"""

import collections
import html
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


# The fonts the set-up installs (scripts/deps.sh), the only ones a count reads: Qt reads every
# installed face at start, about 0.1 M instructions each, so that counts with the machine's own
# fonts depend on whatever else brought fonts along.
FIXED_FONT_PACKAGES = ("fonts-liberation",)
# With no other fonts, fontconfig's rules would make Liberation Mono the desktop's sans serif.
# (fontconfig's own rules call it "sans" by then.)
GENERIC_FAMILIES = {"sans": "Liberation Sans", "sans-serif": "Liberation Sans",
                    "serif": "Liberation Serif", "monospace": "Liberation Mono"}
# fontconfig's own rules, but none that read the user's or the machine's own settings.
RULES_PACKAGE = "fontconfig-config"
LOCAL_RULES = ("50-user.conf", "51-local.conf")


def package_files(package):
    listed = subprocess.run(["dpkg-query", "-L", package], capture_output=True, text=True)
    if listed.returncode != 0:
        raise SystemExit(f"counting start-up needs the package {package}: run scripts/deps.sh "
                         "test")
    return listed.stdout.split()


def fixed_fonts(folder):
    """A fontconfig configuration of the count's own, written into `folder`, and its cache built
    there: the faces of FIXED_FONT_PACKAGES, with fontconfig's own rules and its generic families
    among those faces. Returns the environment
    entries that make Qt read it."""
    faces = sorted({os.path.dirname(path) for package in FIXED_FONT_PACKAGES
                    for path in package_files(package) if path.endswith((".ttf", ".otf"))})
    rules = [path for path in package_files(RULES_PACKAGE)
             if path.startswith("/etc/fonts/conf.d/") and path.endswith(".conf")
             and os.path.basename(path) not in LOCAL_RULES]
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "fonts.conf")
    with open(path, "w") as out:
        out.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
                  "\n<fontconfig>\n")
        out.writelines(f"  <dir>{html.escape(face)}</dir>\n" for face in faces)
        out.write(f"  <cachedir>{html.escape(os.path.join(folder, 'cache'))}</cachedir>\n")
        out.writelines(f'  <include ignore_missing="yes">{html.escape(rule)}</include>\n'
                       for rule in rules)
        out.writelines(f'  <alias binding="strong"><family>{generic}</family><prefer><family>'
                       f"{face}</family></prefer></alias>\n"
                       for generic, face in GENERIC_FAMILIES.items())
        out.write("</fontconfig>\n")
    env = {"FONTCONFIG_FILE": path}
    cache = shutil.which("fc-cache")
    if not cache:
        raise SystemExit("counting start-up needs fc-cache (the package fontconfig): run "
                         "scripts/deps.sh test")
    subprocess.run([cache], env=dict(os.environ, **env), check=True, stdout=subprocess.DEVNULL)
    return env


def counting_env(session, machine_fonts=False):
    """The session's environment with nothing in it that changes the count from one run or
    machine to the next: Qt's hash seed fixed, the C locale, none of the user's Qt settings, and
    the fixed fonts unless the machine's own are asked for."""
    env = {name: value for name, value in session.env.items()
           if not name.startswith(("QT_", "FONTCONFIG_"))}
    env.update(QT_HASH_SEED="0", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("XDG_CURRENT_DESKTOP", None)
    if not machine_fonts:
        env.update(fixed_fonts(os.path.join(session.tmp, "fixed-fonts")))
    return env


def font_faces(env):
    """How many faces fontconfig lists in the environment."""
    listed = subprocess.run(["fc-list", "--format", "%{file}\n"], env=env, capture_output=True,
                            text=True, check=True)
    return len(listed.stdout.splitlines())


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
