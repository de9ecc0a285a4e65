"""A PulseAudio server of a test's own, with one silent sink whose output is recorded, and the
sounds found in that recording."""

import array
import math
import os
import re
import signal
import subprocess

from xsession import TestFailure, wait_until

SINK = "velmor_test"
RATE = 44100  # of the recording: one channel of 16-bit samples
WINDOW = RATE // 100  # 10 ms
LOUD = 328  # a window whose peak reaches -40 dBFS holds sound; the silent sink gives zeros
GAP = 10  # windows of silence (100 ms) that end a sound
MARKER_SECONDS = 0.4  # the test's own marker tone; the theme's bell is far shorter


class SoundServer:
    """Starts the server in the session; it runs, with its own runtime and home folders, until
    the session closes."""

    def __init__(self, session):
        self.session = session
        self.runtime = os.path.join(session.tmp, "pulse-runtime")
        home = os.path.join(session.tmp, "pulse-home")
        os.makedirs(self.runtime)
        os.makedirs(home)
        self.socket = os.path.join(self.runtime, "native")
        self.address = "unix:" + self.socket
        # Clients of this server (the program too) keep the client library's cookie here.
        self.client_env = dict(session.env, PULSE_SERVER=self.address, HOME=home)
        self.recordings = 0
        self.launch()

    def launch(self):
        server_env = dict(self.client_env, XDG_RUNTIME_DIR=self.runtime)
        for name in ("PULSE_SERVER", "DISPLAY"):
            server_env.pop(name)
        log = open(os.path.join(self.session.tmp, "pulseaudio.log"), "ab")
        # Not a system-wide server, though the tests may run as root: that one would take the
        # machine's folders and run as its own user.
        self.process = self.session.start(
            ["pulseaudio", "-n", "--daemonize=no", "--system=no", "--use-pid-file=no",
             "--exit-idle-time=-1", "--disallow-exit", "--realtime=no", "--high-priority=no",
             "--log-target=stderr", "-L", f"module-null-sink sink_name={SINK}",
             "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
            env=server_env, stdout=subprocess.DEVNULL, stderr=log)
        wait_until(lambda: self.pactl("info").returncode == 0, "the sound server", interval=0.1)

    def stop(self):
        """Stops the server with SIGSTOP: it still accepts connections (the kernel does that)
        but answers nothing. Nothing of this class but resume() and restart() may be used until
        then."""
        os.kill(self.process.pid, signal.SIGSTOP)

    def resume(self):
        os.kill(self.process.pid, signal.SIGCONT)

    def restart(self):
        """Kills the server, stopped or not, and starts a new one on the same socket. Its
        recordings end with it: record() again."""
        os.kill(self.process.pid, signal.SIGKILL)
        self.process.wait(timeout=10)
        self.launch()

    def pactl(self, *args):
        return subprocess.run(["pactl", *args], env=self.client_env, capture_output=True,
                              text=True)

    def record(self):
        """Starts recording the sink's output; returns the recording, which heard() then
        reads."""
        self.recordings += 1
        path = os.path.join(self.session.tmp, f"sink-{self.recordings}.raw")
        out = open(path, "wb")
        self.session.start(["parec", f"--device={SINK}.monitor", "--raw", "--format=s16le",
                            f"--rate={RATE}", "--channels=1", "--latency-msec=20"],
                           env=self.client_env, stdout=out, stderr=subprocess.DEVNULL)
        wait_until(lambda: os.path.getsize(path) > 0, "the recording to start")
        self.recording, self.markers = Recording(path), 0
        return self.recording

    def heard(self, count):
        """Waits until the latest recording holds `count` sounds besides the marker tones; then,
        once every sound has ended, returns the sounds before a marker tone played now: those,
        and any more that came."""
        wait_until(lambda: len(self.recording.sounds(markers=False)) >= count,
                   f"{count} sounds in the recording", interval=0.05)
        self.play_marker()
        self.markers += 1
        return self.recording.sounds_before_marker(self.markers)

    def play_marker(self):
        """Once every sound played so far has ended, plays a tone of MARKER_SECONDS after a
        fifth of a second of silence, and returns once the sink has all of it."""
        wait_until(lambda: not self.pactl("list", "short", "sink-inputs").stdout.strip(),
                   "the sounds played so far to end")
        tone = array.array("h", [0] * (RATE // 5))
        tone.extend(int(8000 * math.sin(2 * math.pi * 440 * i / RATE))
                    for i in range(int(RATE * MARKER_SECONDS)))
        player = subprocess.run(["pacat", "--playback", f"--device={SINK}", "--raw",
                                 "--format=s16le", f"--rate={RATE}", "--channels=1"],
                                env=self.client_env, input=tone.tobytes(), timeout=30)
        if player.returncode != 0:
            raise TestFailure("the marker tone could not be played")


def is_marker(sound):
    return sound[1] - sound[0] >= RATE * MARKER_SECONDS * 0.75


class Recording:
    def __init__(self, path):
        self.path = path

    def samples(self):
        with open(self.path, "rb") as raw:
            data = raw.read()
        return array.array("h", data[:len(data) - len(data) % 2])

    def sounds(self, markers=True):
        """The finished sounds in the recording so far (the marker tones among them, or not),
        as (first, end) sample positions: runs of loud 10 ms windows, each ended by at least GAP
        quiet ones."""
        samples = self.samples()
        found, start, end, quiet = [], None, 0, 0
        for first in range(0, len(samples) - WINDOW + 1, WINDOW):
            if max(map(abs, samples[first:first + WINDOW])) >= LOUD:
                start = first if start is None else start
                end, quiet = first + WINDOW, 0
            elif start is not None:
                quiet += 1
                if quiet == GAP:
                    if markers or not is_marker((start, end)):
                        found.append((start, end))
                    start = None
        return found

    def sounds_before_marker(self, markers):
        """Waits for the recording to hold the given number of marker tones; returns the other
        sounds before the last of them."""
        def seen():
            sounds = self.sounds()
            ends = [i for i, sound in enumerate(sounds) if is_marker(sound)]
            return (sounds[:ends[-1]],) if len(ends) == markers else None
        (before,) = wait_until(seen, f"marker tone {markers} in the recording", interval=0.05)
        return [sound for sound in before if not is_marker(sound)]

    def measure(self, sound):
        """Peak and RMS amplitude (full scale 1) of one sound, as sox measures them."""
        first, end = sound
        clip = self.samples()[first:end].tobytes()
        stat = subprocess.run(["sox", "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16",
                               "-c", "1", "-", "-n", "stat"], input=clip, capture_output=True)
        text = stat.stderr.decode()
        peak = float(re.search(r"Maximum amplitude:\s+(\S+)", text).group(1))
        rms = float(re.search(r"RMS\s+amplitude:\s+(\S+)", text).group(1))
        return peak, rms
