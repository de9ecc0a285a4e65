"""How long a beep keeps the UI thread, with a sound server, without one, and with one stopped
(SIGSTOP: it takes connections and answers nothing): runs bell_bench under an X server of this
run's own, with a PulseAudio server of its own, with none, and with its own stopped.

    bell_bench.py BELL_BENCH [RINGS]
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from sound_server import SoundServer  # noqa: E402
from xsession import XSession  # noqa: E402


def figures(command, env):
    out = subprocess.run(command, capture_output=True, text=True, check=True, env=env).stdout
    return dict(field.split("=", 1) for field in out.split())


def main():
    command = sys.argv[1:3]
    results = []
    with XSession() as session:
        server = SoundServer(session)
        results.append(("with a sound server (theme bell)", figures(command, server.client_env)))
    with XSession() as session:
        results.append(("without one (X bell)", figures(command, session.env)))
    with XSession() as session:
        server = SoundServer(session)
        server.stop()
        results.append(("with one stopped (X bell)", figures(command, server.client_env)))
        server.resume()
    print(f"Ring() on the UI thread, {results[0][1]['rings']} rings each: first / median / 90th")
    for name, got in results:
        print(f"  {name}: {float(got['first_ring_us']) / 1000:.2f} ms / "
              f"{float(got['ring_median_us']) / 1000:.2f} ms / "
              f"{float(got['ring_p90_us']) / 1000:.2f} ms")


if __name__ == "__main__":
    main()
