"""A private X server for one end-to-end test, and the program under test inside it.

Everything the session starts is ended by pid when it closes. Steps wait by polling for the
state they expect, never by fixed sleeps.
"""

import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

from Xlib import X, Xatom, display as xdisplay
from Xlib.protocol import event as xevent

DEFAULT_TIMEOUT = 20.0
# Where the program is built with the sanitizers: the toolkit's own leaks, known by where they
# were made, are not the program's.
LEAK_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                                 "sanitizers", "lsan_toolkit.supp")


class TestFailure(Exception):
    pass


def wait_until(predicate, what, timeout=DEFAULT_TIMEOUT, interval=0.02):
    """Polls until predicate() returns something true, and returns it."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TestFailure(f"timed out waiting for {what}")
        time.sleep(interval)


def wait_stable(read, what, settle=0.15, timeout=DEFAULT_TIMEOUT):
    """Polls until read() has returned the same value for `settle` seconds, and returns it."""
    deadline = time.monotonic() + timeout
    last, since = read(), time.monotonic()
    while time.monotonic() - since < settle:
        if time.monotonic() > deadline:
            raise TestFailure(f"timed out waiting for {what} to settle")
        time.sleep(0.02)
        now = read()
        if now != last:
            last, since = now, time.monotonic()
    return last


class Image:
    """A screenshot of a window: pixels as (red, green, blue)."""

    def __init__(self, raw, width, height):
        self.raw, self.width, self.height = raw, width, height

    def pixel(self, x, y):
        i = (y * self.width + x) * 4
        b, g, r = self.raw[i], self.raw[i + 1], self.raw[i + 2]
        return (r, g, b)

    def region(self, x, y, w, h):
        return [self.pixel(px, py) for py in range(y, y + h) for px in range(x, x + w)]


class UrlOpener:
    """A stand-in for the desktop's URL opener, first on PATH in `env`. Each run appends to a
    record how many arguments it got, then the arguments, one a line; it uses shell built-ins
    only, so it starts no program of its own."""

    def __init__(self, session):
        bin_dir = os.path.join(session.tmp, "bin")
        os.makedirs(bin_dir, exist_ok=True)
        self.record = os.path.join(session.tmp, "opened")
        self.path = os.path.join(bin_dir, "xdg-open")
        with open(self.path, "w") as out:
            out.write(f'#!/bin/sh\nprintf "%s\\n" "$#" "$@" >> "{self.record}"\n')
        os.chmod(self.path, stat.S_IRWXU)
        self.env = dict(session.env, PATH=bin_dir + os.pathsep + session.env["PATH"])

    def runs(self):
        """The argument lists of the runs recorded in full so far, in order."""
        if not os.path.exists(self.record):
            return []
        with open(self.record) as record:
            lines = record.read().split("\n")[:-1]  # the last is unfinished, or empty
        runs = []
        while lines and len(lines) > int(lines[0]):
            count, lines = int(lines[0]), lines[1:]
            runs.append(lines[:count])
            lines = lines[count:]
        return runs


class XSession:
    def __init__(self, width=1280, height=1024):
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="velmor-e2e-")
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
             "-screen", "0", f"{width}x{height}x24"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write_end)
        self.procs.append(xvfb)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.close()
            raise TestFailure("Xvfb did not start")
        self.display_name = f":{number}"
        self.dpy = xdisplay.Display(self.display_name)
        self.root = self.dpy.screen().root
        self.dpy.xfixes_query_version()  # XFixes answers only once its version is asked
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display_name,
            "XDG_RUNTIME_DIR": self.tmp,
            "XCURSOR_ANIM": "0",
            # No desktop bus in this session unless a test starts one: never autolaunch one.
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(self.tmp, "no-bus"),
            # Nor a sound server: a named server is never autospawned, and one that is not there
            # leaves the program on the X bell, whatever runs on the machine.
            "PULSE_SERVER": "unix:" + os.path.join(self.tmp, "no-sound-server"),
            "LSAN_OPTIONS": ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"),
                                                   f"suppressions={LEAK_SUPPRESSIONS}",
                                                   "print_suppressions=0"])),
        })
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP"):
            self.env.pop(name, None)

    # --- processes -------------------------------------------------------------------------

    def start(self, argv, **kwargs):
        """Starts a process in a process group of its own, so that closing the session ends it
        and everything it started."""
        proc = subprocess.Popen(argv, env=kwargs.pop("env", self.env), start_new_session=True,
                                **kwargs)
        self.procs.append(proc)
        return proc

    def start_program(self, program, env=None, args=(), pass_fds=()):
        """Starts the program under test with its standard error kept for finish()."""
        log = open(os.path.join(self.tmp, f"stderr-{len(self.procs)}.log"), "w+b")
        proc = self.start([program, *args], env=env if env is not None else self.env, stderr=log,
                          pass_fds=pass_fds)
        proc.stderr_log = log
        return proc

    def finish(self, proc, win, timeout=15, close=None):
        """Closes the program's window as a window manager does (or by `close`) and requires a
        clean end: exit status 0 and nothing printed (no sanitizer report, no warning)."""
        (close or self.request_close)(win)
        try:
            status = proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise TestFailure("the program did not end after its window was closed")
        printed = self.printed(proc)
        if status != 0 or printed:
            raise TestFailure(f"the program ended with status {status}, printing {printed!r}")

    @staticmethod
    def printed(proc):
        proc.stderr_log.seek(0)
        return proc.stderr_log.read().decode(errors="replace")

    def start_accessibility_bus(self):
        """A private session bus and accessibility bus for this session, named in its
        environment; the program and a screen reader (screen_reader.py) talk over them."""
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise TestFailure("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.env["NO_AT_BRIDGE"] = "0"
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return address

    def start_window_manager(self):
        """Openbox, with a configuration of this session's own, managing the screen."""
        config = os.path.join(self.tmp, "openbox-rc.xml")
        with open(config, "w") as out:
            out.write('<?xml version="1.0"?>\n'
                      '<openbox_config xmlns="http://openbox.org/3.4/rc">\n'
                      '  <focus><focusNew>yes</focusNew></focus>\n'
                      '  <desktops><number>1</number></desktops>\n'
                      '</openbox_config>\n')
        home = os.path.join(self.tmp, "openbox-home")
        env = dict(self.env, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"))
        self.start(["openbox", "--sm-disable", "--config-file", config], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check = self.dpy.intern_atom("_NET_SUPPORTING_WM_CHECK")

        def managing():
            # It redirects the root's structure requests, and says so on a window of its own.
            if not self.root.get_attributes().all_event_masks & X.SubstructureRedirectMask:
                return False
            prop = self.root.get_full_property(check, Xatom.WINDOW)
            if not prop or not len(prop.value):
                return False
            own = self.dpy.create_resource_object("window", prop.value[0])
            try:
                mark = own.get_full_property(check, Xatom.WINDOW)
            except Exception:  # gone again: not the running manager's
                return False
            return bool(mark) and len(mark.value) and mark.value[0] == prop.value[0]

        wait_until(managing, "the window manager")
        self._wait_managing_windows()

    def _wait_managing_windows(self):
        """Waits until the window manager manages a window mapped now: openbox 3.6.1-12 says
        it manages the screen a moment before it handles maps, and a window mapped in between
        is never managed. A probe window is mapped again while it is not, until the manager
        has put its WM_STATE on it."""
        wm_state = self.dpy.intern_atom("WM_STATE")
        probe = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        asked = [0.0]

        def managed():
            if probe.get_full_property(wm_state, X.AnyPropertyType):
                return True
            if time.monotonic() - asked[0] > 0.5:  # a map request lost, or not yet handled
                probe.unmap()
                probe.map()
                self.dpy.sync()
                asked[0] = time.monotonic()
            return False
        try:
            wait_until(managed, "the window manager to manage a window")
        finally:
            probe.destroy()
            self.dpy.sync()

    def close(self):
        for proc in reversed(self.procs):
            for sig in (signal.SIGTERM, signal.SIGKILL):
                try:
                    os.killpg(proc.pid, sig)
                except ProcessLookupError:
                    pass
                try:
                    proc.wait(timeout=5)
                    break
                except subprocess.TimeoutExpired:
                    continue
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- windows ---------------------------------------------------------------------------

    def find_window(self, pid, title):
        """The mapped top-level window of the process (any process: None) with the title."""
        pid_atom = self.dpy.intern_atom("_NET_WM_PID")
        client_list = self.dpy.intern_atom("_NET_CLIENT_LIST")

        def look():
            candidates = list(self.root.query_tree().children)
            # Under a window manager the top-level windows are its frames; it lists the
            # windows it frames.
            clients = self.root.get_full_property(client_list, Xatom.WINDOW)
            if clients:
                candidates += [self.dpy.create_resource_object("window", w) for w in clients.value]
            for win in candidates:
                try:
                    prop = win.get_full_property(pid_atom, Xatom.CARDINAL)
                    if pid is not None and (not prop or prop.value[0] != pid):
                        continue
                    if win.get_attributes().map_state != X.IsViewable:
                        continue
                    if self.title(win) == title:
                        return win
                except Exception:  # a window may vanish while we look
                    continue
            return None

        return wait_until(look, f"the window {title!r}")

    def title(self, win):
        utf8 = self.dpy.intern_atom("UTF8_STRING")
        prop = win.get_full_property(self.dpy.intern_atom("_NET_WM_NAME"), utf8)
        if prop:
            return prop.value.decode("utf-8", "replace")
        return win.get_wm_name()

    def geometry(self, win):
        g = win.get_geometry()
        pos = win.translate_coords(self.root, 0, 0)
        return (-pos.x, -pos.y, g.width, g.height)

    def screenshot(self, win):
        g = win.get_geometry()
        raw = win.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
        return Image(raw, g.width, g.height)

    def area(self, win, x, y, w, h):
        """The pixels of one area of the window, as a list of (red, green, blue)."""
        raw = win.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
        return Image(raw, w, h).region(0, 0, w, h)

    def cursor_image(self):
        """The pixels of the cursor now on screen, to tell one cursor from another."""
        reply = self.dpy.xfixes_get_cursor_image(self.root)
        return (reply.width, reply.height, tuple(reply.cursor_image))

    def request_close(self, win):
        """Asks the window to close the way a window manager does (WM_DELETE_WINDOW)."""
        protocols = self.dpy.intern_atom("WM_PROTOCOLS")
        delete = self.dpy.intern_atom("WM_DELETE_WINDOW")
        message = xevent.ClientMessage(window=win, client_type=protocols,
                                       data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        win.send_event(message, event_mask=X.NoEventMask)
        self.dpy.flush()

    # --- input (real X input through xdotool) ----------------------------------------------

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True)

    def click(self, win, x, y, button=1):
        self.xdotool("mousemove", "--window", win.id, x, y, "click", "--delay", "0", button)

    def move(self, win, x, y):
        self.xdotool("mousemove", "--window", win.id, x, y)

    def focus(self, win):
        self.xdotool("windowfocus", "--sync", win.id)

    def key(self, *keys):
        self.xdotool("key", *keys)


def run(test):
    """Runs a test function taking the program's path; exit status 0 on success."""
    try:
        test(sys.argv[1])
    except TestFailure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print("ok")
