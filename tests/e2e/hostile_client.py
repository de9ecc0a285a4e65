"""A client of the session's accessibility bus that calls the program as no screen reader
should: every method of every interface of every object it has, with the arguments asked for,
with absurd ones, with too few, too many and of the wrong types. Calls go straight over D-Bus
(Gio), so that nothing between checks them.

Each call ends in one of three ways: an answer (a reply or an error reply, both fine), no answer
in time, or the program gone from the bus; the last two are faults."""

import random
import time
import xml.etree.ElementTree as ElementTree

from gi.repository import Gio, GLib

from xsession import TestFailure

ROOT = "/org/a11y/atspi/accessible/root"
ANSWER_TIMEOUT_MS = 5000  # a call not answered in this time is not answered
INT_MAX = 2**31 - 1


class Unanswered(TestFailure):
    pass


class HostileClient:
    def __init__(self, session, pid):
        session_bus = Gio.DBusConnection.new_for_address_sync(
            session.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        address = session_bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                        "GetAddress", None, GLib.VariantType("(s)"),
                                        Gio.DBusCallFlags.NONE, ANSWER_TIMEOUT_MS,
                                        None).unpack()[0]
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.name = self._name_of(pid)
        self.calls = 0
        self.errors = 0
        self.slowest = 0.0

    def _bus_call(self, method, args, reply):
        return self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", method, args, GLib.VariantType(reply),
                                  Gio.DBusCallFlags.NONE, ANSWER_TIMEOUT_MS, None).unpack()

    def _name_of(self, pid):
        """The program's unique name on the bus, once it is there."""
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            for name in self._bus_call("ListNames", None, "(as)")[0]:
                if not name.startswith(":"):
                    continue
                try:
                    if self._bus_call("GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)),
                                      "(u)")[0] == pid:
                        return name
                except GLib.Error:
                    pass  # gone meanwhile
            time.sleep(0.1)
        raise TestFailure("the program did not come on the accessibility bus")

    def present(self):
        """Whether the program is still on the bus."""
        return self._bus_call("NameHasOwner", GLib.Variant("(s)", (self.name,)), "(b)")[0]

    def call(self, path, interface, method, signature="", args=()):
        """Calls the program and returns its reply unpacked, or the GLib.Error it answered with.
        Raises Unanswered when no answer comes in time or the program has gone."""
        body = GLib.Variant(f"({signature})", tuple(args)) if signature or args else None
        start = time.monotonic()
        try:
            reply = self.bus.call_sync(self.name, path, interface, method, body, None,
                                       Gio.DBusCallFlags.NO_AUTO_START, ANSWER_TIMEOUT_MS, None)
            answer = reply.unpack() if reply is not None else ()
        except GLib.Error as error:
            answer = error
            self.errors += 1
            if error.matches(Gio.io_error_quark(), Gio.IOErrorEnum.TIMED_OUT):
                raise Unanswered(f"{interface}.{method}{tuple(args)} on {path}: no answer in "
                                 f"{ANSWER_TIMEOUT_MS} ms")
            remote = Gio.DBusError.get_remote_error(error) or ""
            if remote in ("org.freedesktop.DBus.Error.NoReply",
                          "org.freedesktop.DBus.Error.ServiceUnknown") or not self.present():
                raise Unanswered(f"{interface}.{method}{tuple(args)} on {path}: the program "
                                 f"left the bus ({remote or error.message})")
        finally:
            self.calls += 1
        self.slowest = max(self.slowest, time.monotonic() - start)
        return answer

    # --- the program's objects ---------------------------------------------------------------

    def objects(self):
        """Every object the program has, from the root down: {path: [interfaces]}."""
        found, todo = {}, [ROOT]
        while todo:
            path = todo.pop()
            if path in found:
                continue
            interfaces = self.call(path, "org.a11y.atspi.Accessible", "GetInterfaces")
            found[path] = [] if isinstance(interfaces, GLib.Error) else interfaces[0]
            children = self.call(path, "org.a11y.atspi.Accessible", "GetChildren")
            if not isinstance(children, GLib.Error):
                todo.extend(child for _, child in children[0]
                            if child.startswith("/org/a11y/atspi/accessible/"))
        return found

    def methods(self, path):
        """The methods the object says it has: [(interface, method, in-signatures)], from its
        introspection, with the properties' Get and Set."""
        xml = self.call(path, "org.freedesktop.DBus.Introspectable", "Introspect")
        if isinstance(xml, GLib.Error):
            return []
        methods = []
        for interface in ElementTree.fromstring(xml[0]).iter("interface"):
            name = interface.get("name")
            for method in interface.iter("method"):
                methods.append((name, method.get("name"),
                                [arg.get("type") for arg in method.iter("arg")
                                 if arg.get("direction", "in") == "in"]))
            for prop in interface.iter("property"):
                methods.append(("org.freedesktop.DBus.Properties", "Get", ["s", "s"],
                                (name, prop.get("name"))))
        return methods

    def role(self, path):
        answer = self.call(path, "org.a11y.atspi.Accessible", "GetRole")
        return None if isinstance(answer, GLib.Error) else answer[0]

    def name_of(self, path):
        answer = self.call(path, "org.freedesktop.DBus.Properties", "Get", "ss",
                           ("org.a11y.atspi.Accessible", "Name"))
        return None if isinstance(answer, GLib.Error) else answer[0]


# --- arguments, sensible and not --------------------------------------------------------------

ABSURD_INTS = [-1, INT_MAX, -INT_MAX - 1, 1000, 65536]


def complete_types(signature):
    """Splits a D-Bus signature into its complete types: "ia(ii)s" -> ["i", "a(ii)", "s"]."""
    types, i = [], 0
    while i < len(signature):
        j = _end_of_type(signature, i)
        types.append(signature[i:j])
        i = j
    return types


def _end_of_type(signature, i):
    c = signature[i]
    if c == "a":
        return _end_of_type(signature, i + 1)
    if c in "({":
        close = ")" if c == "(" else "}"
        i += 1
        while signature[i] != close:
            i = _end_of_type(signature, i)
        return i + 1
    return i + 1


def value(kind, rng, absurd):
    """A value of the complete type `kind`: an ordinary one, or when `absurd` one at the edge."""
    if kind in "iny":
        limit = {"i": INT_MAX, "n": 2**15 - 1, "y": 255}[kind]
        pool = [0, 1, 2, 5] if not absurd else [v for v in ABSURD_INTS if -limit - 1 <= v <= limit]
        if kind == "y":
            pool = [v for v in pool if v >= 0] or [255]
        return rng.choice(pool)
    if kind in "uqt":
        return rng.choice([0, 1, 2] if not absurd else [2**32 - 1 if kind == "u" else 2**16 - 1,
                                                       1000])
    if kind == "x":
        return rng.choice([0, 1] if not absurd else [2**63 - 1, -2**63])
    if kind == "b":
        return rng.choice([False, True])
    if kind == "d":
        return rng.choice([0.0, 1.0, 0.5] if not absurd else [1e308, -1e308, float("nan")])
    if kind == "s":
        return rng.choice(["", "a", "name", "org.a11y.atspi.Accessible"] if not absurd
                          else ["x" * 100000, "\u00e9\u2603", "org.a11y.atspi.Text"])
    if kind == "o":
        return rng.choice([ROOT, "/org/a11y/atspi/null", "/"])
    if kind == "v":
        inner = rng.choice(["i", "s", "d", "b"])
        return GLib.Variant(inner, value(inner, rng, absurd))
    if kind.startswith("a{"):
        key, val = complete_types(kind[2:-1])
        return {value(key, rng, absurd): value(val, rng, absurd)
                for _ in range(rng.randint(0, 3))}
    if kind.startswith("a"):
        count = rng.randint(0, 3) if not absurd else rng.choice([0, 200])
        return [value(kind[1:], rng, absurd) for _ in range(count)]
    if kind.startswith("("):
        return tuple(value(part, rng, absurd) for part in complete_types(kind[1:-1]))
    raise ValueError(f"no value for {kind!r}")


def fuzzed_arguments(signature, rng):
    """Arguments for a method taking `signature` (complete types), in one of five shapes: as
    asked, absurd, too few, too many, or of other types. Returns (signature, args)."""
    shape = rng.choice(["asked", "absurd", "few", "many", "other"])
    types = list(signature)
    if shape == "few":
        types = types[:rng.randint(0, max(0, len(types) - 1))]
    elif shape == "many":
        types = types + [rng.choice(["i", "s", "u"]) for _ in range(rng.randint(1, 3))]
    elif shape == "other":
        types = [rng.choice(["i", "s", "u", "b", "d", "(ii)", "as", "v"])
                 for _ in range(rng.randint(0, 4))]
    absurd = shape == "absurd" or rng.random() < 0.2
    return "".join(types), [value(kind, rng, absurd) for kind in types]


class Fuzz:
    """A seeded fuzz over every method of every object: each call picks an object, one of its
    methods and a shape of arguments at random."""

    def __init__(self, client, seed):
        self.client = client
        self.rng = random.Random(seed)
        self.targets = [(path, method) for path in sorted(client.objects())
                        for method in client.methods(path)]
        if not self.targets:
            raise TestFailure("the program shows no methods to call")

    def run(self, calls=None, until=None):
        """Makes `calls` calls, or calls until `until()` holds; returns how many."""
        made = 0
        while (calls is None or made < calls) and (until is None or not until()):
            path, (interface, method, signature, *fixed) = self.rng.choice(self.targets)
            if fixed and self.rng.random() < 0.5:
                self.client.call(path, interface, method, "ss", fixed[0])
            else:
                types, args = fuzzed_arguments(signature, self.rng)
                self.client.call(path, interface, method, types, args)
            made += 1
        return made
