"""The real program, traced with strace through a whole journey: it opens no file for writing
outside the toolkit's own caches, and starts no program but the desktop's URL opener, which
gets the configured address as its one argument, with no shell.

    no_writes_test.py PROGRAM CREDIT_ADDRESS
"""

import os
import re
import sys

import velmor
from journey import install_url_opener, play
from xsession import TestFailure, XSession, run, wait_until

LINE = re.compile(r'^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+|\?)(?:\s+(\w+))?')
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
        env, record = install_url_opener(session)
        env.update(HOME=home)
        env.pop("XDG_CACHE_HOME", None)
        # In a sanitizer build LeakSanitizer cannot work under ptrace; other tests check leaks.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        log = os.path.join(session.tmp, "strace.log")
        tracer = session.start(["strace", "-f", "-qq", "-s", "4096", "-o", log,
                                "-e", "trace=%file,execve,execveat", "-e", "signal=none",
                                program], env=env)
        win = session.find_window(None, velmor.CAPTION)
        play(session, win, record)
        session.request_close(win)
        if tracer.wait(timeout=30) != 0:
            raise TestFailure(f"the traced program ended with status {tracer.returncode}")

        # Where the toolkit itself may write: fontconfig's cache in the user's cache folder, and
        # Qt making sure its runtime folder is there.
        allowed = [os.path.join(home, ".cache", "fontconfig") + "/"]
        runtime = session.env["XDG_RUNTIME_DIR"]
        program_pid, opener_pids, problems, execs = None, set(), [], []
        with open(log) as lines:
            for line in lines:
                match = LINE.match(line)
                if not match:
                    continue
                pid, call, args, result = match.group(1), match.group(2), match.group(3), match.group(4)
                if call in ("execve", "execveat"):
                    texts = strings(args)
                    execs.append((pid, texts))
                    if program_pid is None:
                        program_pid = pid
                    elif texts and texts[0] == os.path.join(session.tmp, "bin", "xdg-open"):
                        opener_pids.add(pid)
                    continue
                if pid in opener_pids:
                    continue  # the stand-in opener's own doings
                paths = strings(args)
                path = paths[0] if paths else ""
                writes = call in CHANGES or (call.startswith("open") and
                                             any(flag in args for flag in WRITE_FLAGS))
                if not writes:
                    continue
                if any(path.startswith(prefix) for prefix in allowed):
                    continue
                if call == "mkdir" and path == runtime:
                    continue
                problems.append(line.strip())

        # Each start: the program file, then its argument list after the program's own name.
        started = [(texts[0], texts[2:]) for pid, texts in execs[1:]]
        print(f"programs started: {started}")
        print(f"writes outside the toolkit's caches: {len(problems)}")
        for problem in problems[:20]:
            print("  " + problem)
        expected = [(os.path.join(session.tmp, "bin", "xdg-open"), [address])]
        if started != expected:
            raise TestFailure(f"started {started}, expected only the URL opener: {expected}")
        if problems:
            raise TestFailure("the program wrote files")


if __name__ == "__main__":
    run(test)
