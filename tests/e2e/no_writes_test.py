"""The real program, traced with strace through a whole journey: it opens no file for writing
outside the toolkit's own caches, and starts no program but the desktop's URL opener, which
gets the configured address as its one argument, with no shell.

    no_writes_test.py PROGRAM CREDIT_ADDRESS
"""

import glob
import os
import re
import sys

import velmor
from journey import play
from xsession import TestFailure, UrlOpener, XSession, run

LINE = re.compile(r'^(\w+)\((.*)\)\s+=\s+(-?\d+|\?)(?:\s+(\w+))?')
WRITE_FLAGS = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND")
CHANGES = {"creat", "mkdir", "mkdirat", "rename", "renameat", "renameat2", "unlink", "unlinkat",
           "rmdir", "link", "linkat", "symlink", "symlinkat", "truncate", "chmod", "fchmodat",
           "chown", "lchown", "fchownat", "utime", "utimes", "utimensat", "mknod", "mknodat"}


def strings(args):
    return re.findall(r'"((?:[^"\\]|\\.)*)"', args)


def test(program):
    address = sys.argv[2]
    with XSession() as session:
        home = os.path.join(session.tmp, "home")
        os.mkdir(home)
        opener = UrlOpener(session)
        env = dict(opener.env, HOME=home)
        env.pop("XDG_CACHE_HOME", None)
        # In a sanitizer build LeakSanitizer cannot work under ptrace; other tests check leaks.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        logs = os.path.join(session.tmp, "trace")
        # One file a process (-ff), so that no call is split across lines by another's.
        tracer = session.start(["strace", "-ff", "-qq", "-s", "4096", "-o", logs,
                                "-e", "trace=%file,execve,execveat", "-e", "signal=none",
                                program], env=env)
        win = session.find_window(None, velmor.CAPTION)
        play(session, win, opener)
        session.request_close(win)
        if tracer.wait(timeout=30) != 0:
            raise TestFailure(f"the traced program ended with status {tracer.returncode}")

        # Where the toolkit itself may write: fontconfig's caches (the user's, made with the
        # folder on its way where missing, and its tries at the system's and the old per-user
        # one, which it makes whenever a font folder is newer than its cache), and Qt making
        # sure its runtime folder is there.
        user_caches = os.path.join(home, ".cache")
        font_caches = [os.path.join(user_caches, "fontconfig"), os.path.join(home, ".fontconfig"),
                       "/var/cache/fontconfig"]
        allowed = [folder + "/" for folder in font_caches]
        runtime = session.env["XDG_RUNTIME_DIR"]
        # Process ids may wrap around during the run, so a process's log is told by what it
        # ran, never by its id.
        problems, runs = [], []  # runs: for each process, the programs it started, in order
        for trace in glob.glob(logs + ".*"):
            execs = []
            with open(trace) as lines:
                calls = [LINE.match(line) for line in lines]
            for match in filter(None, calls):
                call, args = match.group(1), match.group(2)
                if call in ("execve", "execveat"):
                    execs.append(strings(args))
                    if strings(args)[:1] == [opener.path]:
                        break  # the rest of this process is the stand-in opener's own
                    continue
                path = (strings(args) or [""])[0]
                writes = call in CHANGES or (call.startswith("open") and
                                             any(flag in args for flag in WRITE_FLAGS))
                if not writes or any(path.startswith(prefix) for prefix in allowed):
                    continue
                if call in ("mkdir", "chmod") and path in font_caches + [user_caches]:
                    continue
                if call == "mkdir" and path == runtime:
                    continue
                problems.append(f"{os.path.basename(trace)}: {match.group(0)}")
            runs.append(execs)

        # The program's own log begins with strace starting the program; every other start, in
        # any process, is one the program made.
        own = [execs for execs in runs if execs and execs[0][:1] == [program]]
        if len(own) != 1:
            raise TestFailure(f"{len(own)} logs start with the program, expected one")
        execs = own[0][1:] + [texts for other in runs if other is not own[0] for texts in other]
        # Each start: the program file, then its argument list after the program's own name.
        started = [(texts[0], texts[2:]) for texts in execs]
        print(f"programs started: {started}")
        print(f"writes outside the toolkit's caches: {len(problems)}")
        for problem in problems[:20]:
            print("  " + problem)
        expected = [(opener.path, [address])]
        if started != expected:
            raise TestFailure(f"started {started}, expected only the URL opener: {expected}")
        if problems:
            raise TestFailure("the program wrote files")


if __name__ == "__main__":
    run(test)
