"""Start-up without a usable display, or with a setting Qt would abort on or never show the window
with: for each environment and command line, the program ends with status 1 after printing one
line of its own that names what it tried. An X display behind a dead Wayland socket is used,
without a word, and Qt's own arguments for the display are honoured as Qt honours them."""

import os
import socket
import subprocess
import tempfile
import time

import velmor
from xsession import TestFailure, XSession, run

PREFIX = "VelmorsSquare: "
CLEARED = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
           "XDG_CURRENT_DESKTOP")


def dead_x_display():
    """An X display name nobody serves."""
    with open("/proc/net/unix") as table:
        sockets = table.read()
    for number in range(4242, 5242):
        path = f"/tmp/.X11-unix/X{number}"
        if not os.path.exists(path) and path not in sockets:
            return f":{number}"
    raise TestFailure("no free X display number")


def stale_socket(directory, name):
    """A Wayland socket left behind by a compositor that is gone: the file is there, nobody
    listens."""
    path = os.path.join(directory, name)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.close()
    return name


def environment(runtime_dir, **variables):
    env = {k: v for k, v in os.environ.items() if k not in CLEARED}
    env.update(XDG_RUNTIME_DIR=runtime_dir, **variables)
    return env


def expect_refusal(program, what, env, words, args=()):
    started = time.monotonic()
    result = subprocess.run([program, *args], env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=30)
    took = time.monotonic() - started
    lines = result.stderr.decode(errors="replace").splitlines()
    print(f"{what}: status {result.returncode} in {took:.3f} s: {lines}")
    if result.returncode != 1 or len(lines) != 1 or result.stdout:
        raise TestFailure(f"{what}: status {result.returncode}, printed {lines} and "
                          f"{result.stdout!r}; expected status 1 and one line")
    if not lines[0].startswith(PREFIX) or not all(w in lines[0] for w in words):
        raise TestFailure(f"{what}: {lines[0]!r} does not name {words}")


def refusals(program):
    with tempfile.TemporaryDirectory(prefix="velmor-faults-") as runtime_dir:
        stale = stale_socket(runtime_dir, "wayland-stale")
        dead_x = dead_x_display()
        table = [  # (what, variables, words the line must have)
            ("nothing set", {}, ["no display to open", "WAYLAND_DISPLAY", "DISPLAY"]),
            ("a Wayland socket gone", dict(WAYLAND_DISPLAY="wayland-gone"), ['"wayland-gone"']),
            ("a stale Wayland socket and a dead X display",
             dict(WAYLAND_DISPLAY=stale, DISPLAY=dead_x), [f'"{stale}"', f'"{dead_x}"']),
            ("X asked for, dead", dict(QT_QPA_PLATFORM="xcb", DISPLAY=dead_x),
             ["QT_QPA_PLATFORM", f'"{dead_x}"']),
            ("Wayland asked for, dead", dict(QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=stale,
                                             DISPLAY=dead_x), ["QT_QPA_PLATFORM", f'"{stale}"']),
            ("both asked for, both dead", dict(QT_QPA_PLATFORM="wayland;xcb",
                                               WAYLAND_DISPLAY=stale, DISPLAY=dead_x),
             [f'"{stale}"', f'"{dead_x}"']),
        ]
        for what, variables, words in table:
            expect_refusal(program, what, environment(runtime_dir, **variables), words)


def bad_settings_on_a_good_display(program):
    """Each setting alone is wrong; the display is there."""
    with XSession() as session:
        dead_x = dead_x_display()
        installed = ["xcb", "offscreen"]  # among the plug-ins the line lists
        table = [  # (what, variables, arguments, words the line must have)
            ("a platform with no plug-in", dict(QT_QPA_PLATFORM="nonsense"), [],
             ['QT_QPA_PLATFORM="nonsense"', *installed]),
            ("-platform with no plug-in", {}, ["-platform", "garbage"],
             ['-platform "garbage"', *installed]),
            ("--platform likewise", {}, ["--platform", "garbage"], ['"garbage"', *installed]),
            ("-platform for a display not named", dict(QT_QPA_PLATFORM="xcb"),
             ["-platform", "wayland"], ['-platform "wayland"', "WAYLAND_DISPLAY"]),
            ("-display with nothing there", {}, ["-display", dead_x], [f'"{dead_x}"']),
            ("--display likewise, X asked for", {}, ["-platform", "xcb", "--display", dead_x],
             ['-platform "xcb"', f'"{dead_x}"']),
            ("no scale", dict(QT_SCALE_FACTOR="0"), [], ['QT_SCALE_FACTOR="0"']),
            ("a negative scale", dict(QT_SCALE_FACTOR="-1"), [], ['QT_SCALE_FACTOR="-1"']),
            ("an infinite scale", dict(QT_SCALE_FACTOR="inf"), [], ['QT_SCALE_FACTOR="inf"']),
        ]
        for what, variables, args, words in table:
            expect_refusal(program, what, dict(session.env, **variables), words, args)


def display_arguments_honoured(program):
    """Qt's arguments name the display and the platform, over the environment, as in any Qt
    program."""
    with XSession() as session:
        no_x = {k: v for k, v in session.env.items() if k != "DISPLAY"}
        for env, args in [(no_x, ["-display", session.display_name]),
                          (dict(session.env, QT_QPA_PLATFORM="nonsense"), ["-platform", "xcb"])]:
            app, win = velmor.start(session, program, env=env, args=args)
            session.finish(app, win)


def x_behind_dead_wayland(program):
    with XSession() as session:
        env = dict(session.env, WAYLAND_DISPLAY=stale_socket(session.tmp, "wayland-stale"))
        app, win = velmor.start(session, program, env=env)
        session.finish(app, win)


def test(program):
    refusals(program)
    bad_settings_on_a_good_display(program)
    display_arguments_honoured(program)
    x_behind_dead_wayland(program)


if __name__ == "__main__":
    run(test)
