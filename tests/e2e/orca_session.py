"""A desktop with the Orca screen reader for one end-to-end test, and what Orca says in it.

The session is an X server with a window manager (openbox), a private session bus with the
accessibility bus on it, a home and XDG folders of its own with the screen reader switched on
in its settings, speech-dispatcher speaking with espeak-ng into the silent sink of a sound
server of its own, and Orca writing its debug log. What Orca says is read from that log: its
"SPEECH OUTPUT:" lines, in the order spoken.

Orca refuses to start while another Orca of the same user runs, and its --replace would end
every Orca of the user: this session never uses it, and fails at once if another Orca runs.
Sessions of the same user take turns, whichever test run they belong to (the plain build's and
the sanitizer build's, another work tree's): each holds a lock file of the user's while it runs,
and one waits for it to be free before it starts. Everything it starts is ended by pid when it closes; steps
wait by polling the log, never by fixed sleeps. With ORCA_LOG_COPY=FILE in the environment, the
log is copied there when the session closes, to read after a failure.
"""

import fcntl
import os
import pty
import re
import shutil
import subprocess
import tempfile
import threading
import time
import tty

from heard import SpeechLog
from sound_server import SoundServer
from xsession import DEFAULT_TIMEOUT, TestFailure, XSession, wait_until

# One line of the log: "HH:MM:SS.ffffff - SPEECH OUTPUT: 'text'" and the voice after it (Orca
# 43: "ACSS..." straight after the text; Orca 48: " {'established': ...}").
SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)'(?: voice=\S+)?"
                    r" ?(?:ACSS|\{|$)")
QUIET = 1.0  # seconds with no new line in the log: Orca has done with what it was told
TURN_TIMEOUT = 200.0  # seconds to wait for another session of the user's to end: a few journeys


class Speech:
    """One thing Orca said: its text and the time it said it (seconds since midnight, by the
    log's clock)."""

    def __init__(self, text, at):
        self.text, self.at = text, at

    def __repr__(self):
        return repr(self.text)


def take_turn():
    """Waits until no other session of this user's runs, and returns the open lock file that
    keeps others waiting until it is closed."""
    lock = open(os.path.join(tempfile.gettempdir(), f"velmor-orca-{os.getuid()}.lock"), "a")

    def taken():
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            return False
    try:
        wait_until(taken, "another Orca session of this user to end", timeout=TURN_TIMEOUT,
                   interval=0.1)
    except BaseException:
        lock.close()
        raise
    return lock


def other_orcas():
    """The ids of Orca processes of this user, found as Orca itself looks for them."""
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                           capture_output=True, text=True)
    return [int(pid) for pid in found.stdout.split()]


class OrcaSession(XSession):
    def __init__(self, width=1280, height=1024):
        self._turn = take_turn()
        try:
            running = other_orcas()
            if running:
                raise TestFailure(f"another Orca runs for this user (pids {running}); "
                                  "one at a time")
        except BaseException:
            self._turn.close()
            raise
        super().__init__(width, height)
        try:
            self._private_folders()
            self.start_window_manager()
            self.start_accessibility_bus()
            # Accessibility is on because a screen reader asks for it, as on a user's desktop.
            self.env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
            self.sound = SoundServer(self)
            self.env["PULSE_SERVER"] = self.sound.address
            self._start_speech_dispatcher()
            self._start_orca()
        except BaseException:
            self.close()
            raise

    # --- the desktop -----------------------------------------------------------------------

    def _private_folders(self):
        home = os.path.join(self.tmp, "home")
        folders = {"HOME": home,
                   "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                   "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                   "XDG_CACHE_HOME": os.path.join(home, ".cache"),
                   "XDG_STATE_HOME": os.path.join(home, ".local", "state")}
        for path in folders.values():
            os.makedirs(path, exist_ok=True)
        self.env.update(folders)
        # Settings kept in a file of this home's own, not in a settings service on the bus.
        self.env["GSETTINGS_BACKEND"] = "keyfile"
        for name in ("SPEECHD_ADDRESS", "SPEECHD_HOST", "SPEECHD_PORT"):
            self.env.pop(name, None)
        subprocess.run(["gsettings", "set", "org.gnome.desktop.a11y.applications",
                        "screen-reader-enabled", "true"], env=self.env, check=True)
        read = subprocess.run(["gsettings", "get", "org.gnome.desktop.a11y.applications",
                               "screen-reader-enabled"], env=self.env, capture_output=True,
                              text=True, check=True)
        if read.stdout.strip() != "true":
            raise TestFailure("the screen reader could not be switched on in the settings")

    def _start_speech_dispatcher(self):
        folder = os.path.join(self.tmp, "speech-dispatcher")
        os.makedirs(folder)
        socket = os.path.join(folder, "speechd.sock")
        self.speech_dispatcher_log = os.path.join(folder, "log")
        os.makedirs(self.speech_dispatcher_log)
        # In the foreground, never ending for want of clients: the session ends it.
        self.start(["speech-dispatcher", "--run-single", "--timeout", "0",
                    "--communication-method", "unix_socket", "--socket-path", socket,
                    "--log-dir", self.speech_dispatcher_log, "--log-level", "5",
                    "--pid-file", os.path.join(folder, "pid")],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: os.path.exists(socket), "speech-dispatcher", interval=0.05)
        self.heard = SpeechLog(os.path.join(self.speech_dispatcher_log, "speech-dispatcher.log"))
        self.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket

    def _start_orca(self):
        # Orca writes its log through a buffer that a file fills only now and then, but a
        # terminal at every line: it writes to a terminal of this session's, whose lines are
        # copied to the log file as they come.
        self.log_path = os.path.join(self.tmp, "orca-debug.log")
        self._lines, self._read_to, self._partial = [], 0, b""
        # The session holds the terminal open too until it closes, so that it is there for
        # Orca to open.
        master, self._terminal = pty.openpty()
        tty.setraw(self._terminal)
        self._copier = threading.Thread(target=self._copy_log, args=(master,), daemon=True)
        self._copier.start()
        self.orca_output = os.path.join(self.tmp, "orca-output.log")
        with open(self.orca_output, "wb") as output:
            self.orca = self.start(["orca", "--debug-file", os.ttyname(self._terminal)],
                                   stdin=subprocess.DEVNULL, stdout=output,
                                   stderr=subprocess.STDOUT)
        # Orca says it is on once it listens to the desktop.
        wait_until(lambda: self.spoken_since(0) or self._orca_ended(), "Orca to start",
                   timeout=60, interval=0.05)
        self._orca_ended()
        self.wait_quiet()

    def close(self):
        terminal, self._terminal = getattr(self, "_terminal", None), None
        copier = getattr(self, "_copier", None)
        try:
            copy = os.environ.get("ORCA_LOG_COPY")
            if copy and getattr(self, "log_path", None) and os.path.exists(self.log_path):
                shutil.copyfile(self.log_path, copy)
            # Orca first (it was started last), then the rest.
            super().close()
        finally:
            if terminal is not None:
                os.close(terminal)  # the copy reads to the end and stops
                copier.join(timeout=5)
            self._turn.close()  # the next session may start

    def _copy_log(self, master):
        with open(self.log_path, "wb") as log:
            while True:
                try:
                    chunk = os.read(master, 65536)
                except OSError:  # every writer has closed the terminal
                    break
                if not chunk:
                    break
                log.write(chunk)
                log.flush()
        os.close(master)

    def _orca_ended(self):
        if self.orca.poll() is not None:
            with open(self.orca_output, errors="replace") as output:
                printed = output.read().strip()
            raise TestFailure(f"Orca ended with status {self.orca.returncode}: {printed}")
        return False

    # --- the log ---------------------------------------------------------------------------

    def log_lines(self):
        """The log's complete lines so far (read on from where the last call stopped)."""
        try:
            with open(self.log_path, "rb") as log:
                log.seek(self._read_to)
                chunk = log.read()
        except FileNotFoundError:
            return self._lines
        self._read_to += len(chunk)
        *complete, self._partial = (self._partial + chunk).split(b"\n")
        self._lines.extend(line.decode("utf-8", "replace") for line in complete)
        return self._lines

    def mark(self):
        """A place in the log: what Orca says from now on is after it."""
        return len(self.log_lines())

    def spoken_since(self, mark):
        """What Orca has said since the mark, in order."""
        said = []
        for line in self.log_lines()[mark:]:
            found = SPEECH.match(line)
            if found:
                hours, minutes, seconds, text = found.groups()
                said.append(Speech(text, int(hours) * 3600 + int(minutes) * 60 + float(seconds)))
        return said

    def texts_since(self, mark):
        return [speech.text for speech in self.spoken_since(mark)]

    def wait_quiet(self, quiet=QUIET, timeout=DEFAULT_TIMEOUT):
        """Waits until Orca has written nothing to its log for `quiet` seconds: it has done with
        everything it was told so far."""
        deadline = time.monotonic() + timeout
        size, since = -1, time.monotonic()
        while True:
            self._orca_ended()
            now = os.path.getsize(self.log_path) if os.path.exists(self.log_path) else 0
            if now != size:
                size, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return
            if time.monotonic() > deadline:
                raise TestFailure("Orca's log never went quiet")
            time.sleep(0.05)

    def wait_said(self, mark, wanted, what=None, timeout=DEFAULT_TIMEOUT):
        """Waits until Orca has said each of the texts in `wanted`, in that order (other speech
        may come between), since the mark; returns everything said since the mark."""
        def said():
            self._orca_ended()
            texts = self.texts_since(mark)
            rest = iter(texts)
            return (texts,) if all(any(t == w for t in rest) for w in wanted) else None
        try:
            (texts,) = wait_until(said, what or f"Orca to say {wanted}", timeout=timeout,
                                  interval=0.05)
        except TestFailure as failure:
            raise TestFailure(f"{failure}; it said {self.texts_since(mark)}") from None
        return texts
