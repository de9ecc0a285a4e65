"""The program read over the session's accessibility bus (AT-SPI), as a screen reader reads it.

AT-SPI finds the bus through the environment of the process that reads it, and the harness's own
environment stays as it is: the reading is done by a process of the session's, this module run as
a script in the session's environment, which the harness asks over a pipe, a request a line. The
harness names accessible objects by the numbers that process gives them (from 1, so that every
object found is true).
"""

import json
import os
import select
import subprocess
import sys

from xsession import DEFAULT_TIMEOUT, TestFailure


class ScreenReader:
    """Reads the bus that the session has started (XSession.start_accessibility_bus); hears the
    events of the given kinds from its start on."""

    def __init__(self, session, kinds=()):
        self.proc = session.start([sys.executable, os.path.abspath(__file__), *kinds],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.answer("the screen reader to start")

    def answer(self, what):
        ready, _, _ = select.select([self.proc.stdout], [], [], DEFAULT_TIMEOUT)
        line = self.proc.stdout.readline() if ready else None
        if not line:
            raise TestFailure(f"no answer from the screen reader: {what}" if line is None else
                              f"the screen reader ended: {what}")
        answer = json.loads(line)
        if "error" in answer:
            raise TestFailure(f"the screen reader failed: {what}: {answer['error']}")
        return answer.get("result")

    def ask(self, *request):
        self.proc.stdin.write(json.dumps(request) + "\n")
        self.proc.stdin.flush()
        return self.answer(" ".join(map(str, request)))

    def application(self, pid):
        """The program of the process on the bus (None: not there)."""
        return self.ask("application", pid)

    def find(self, node, role, name=None):
        """The first object below `node` with the role (pyatspi's name of it, "ROLE_TABLE") and
        the name, depth first (None: none)."""
        return self.ask("find", node, role, name)

    def children(self, node):
        return self.ask("children", node)

    def name(self, node):
        return self.ask("name", node)

    def has_state(self, node, state):
        """Whether the object is in the state (pyatspi's name of it, "STATE_FOCUSED")."""
        return self.ask("has_state", node, state)

    def heard(self):
        """What the reader was told so far: [event, its source's name, its first detail]."""
        return self.ask("heard")


def serve(kinds):
    """Answers the harness's requests, read from standard input, on standard output."""
    import pyatspi
    from gi.repository import Atspi, GLib

    nodes = {}  # number -> accessible object
    heard = []

    def number(node):
        if node is None:
            return None
        nodes[len(nodes) + 1] = node
        return len(nodes)

    def hear(event):
        try:
            heard.append((event.type, event.source.get_name(), event.detail1))
        except GLib.Error:
            pass
    listener = Atspi.EventListener.new(hear)
    for kind in kinds:
        listener.register(kind)
    context = GLib.MainContext.default()

    def application(pid):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return number(app)
        return None

    def find(node, role, name):
        role = getattr(pyatspi, role)

        def below(node):
            for child in node:
                if child is None:
                    continue
                if child.getRole() == role and (name is None or child.name == name):
                    return child
                found = below(child)
                if found is not None:
                    return found
            return None
        return number(below(nodes[node]))

    def children(node):
        return [number(nodes[node].getChildAtIndex(i)) for i in range(nodes[node].childCount)]

    def told():
        while context.iteration(False):
            pass
        return heard

    requests = {
        "application": application,
        "find": find,
        "children": children,
        "name": lambda node: nodes[node].name,
        "has_state": lambda node, state: nodes[node].getState().contains(getattr(pyatspi, state)),
        "heard": told,
    }
    print(json.dumps({}), flush=True)  # listening
    for line in sys.stdin:
        request, *args = json.loads(line)
        try:
            answer = {"result": requests[request](*args)}
        except Exception as error:
            answer = {"error": f"{type(error).__name__}: {error}"}
        print(json.dumps(answer), flush=True)


if __name__ == "__main__":
    serve(sys.argv[1:])
