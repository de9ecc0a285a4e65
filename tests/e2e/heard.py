"""What a player hears: each message the speech server played, when it started and ended.

Orca's log says what Orca handed to speech-dispatcher, not what was played: messages queue
behind one another, and a key press cancels what is queued. speech-dispatcher's own log, at
level 4 or more, records each message as it arrives (its text, then the id it is given) and
each event of its playing: begun (701), ended (702), cancelled (703). Read from there, a
message is heard from its start to its end; one cancelled before it began was never heard.
"""

import datetime
import re

# "[Sat Jan  2 17:34:52 2027 : 922471] speechd:     23:DATA:|<speak>...</speak>"
_LINE = re.compile(r"^\[(\w{3} \w{3} +\d+ \d\d:\d\d:\d\d \d{4}) : (\d+)\] speechd: +"
                   r"(\d+):(DATA|REPLY):\|(.*)$")
_MARK = re.compile(r"<mark [^>]*/>")
_TAG = re.compile(r"</?speak>")


class Heard:
    """One message: its text; when it was queued, began and ended playing (seconds since the
    epoch; begun and ended None while it has not); whether it was cut off or never played."""

    def __init__(self, text, queued):
        self.text, self.queued = text, queued
        self.begun = self.ended = None
        self.cancelled = False

    @property
    def played(self):
        return self.begun is not None

    def __repr__(self):
        span = (f"{self.begun:.2f}-{self.ended:.2f}" if self.ended is not None
                else "unplayed" if self.begun is None else f"{self.begun:.2f}-")
        return f"{self.text!r} [{span}{' cut' if self.cancelled else ''}]"


def _time(stamp, micros):
    when = datetime.datetime.strptime(" ".join(stamp.split()), "%a %b %d %H:%M:%S %Y")
    return when.timestamp() + int(micros) / 1e6


def _text(ssml):
    return " ".join(_TAG.sub("", _MARK.sub("", ssml)).split()).replace("&apos;", "'") \
        .replace("&quot;", '"').replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&")


class SpeechLog:
    """speech-dispatcher's log, read on as it grows."""

    def __init__(self, path):
        self.path = path
        self._offset, self._partial = 0, b""
        self._messages = {}  # id -> Heard
        self._order = []
        self._waiting = {}  # client -> text sent, awaiting its id
        self._last = 0.0

    def messages(self):
        """Every message so far, in the order they were queued."""
        self._read()
        return list(self._order)

    def since(self, at):
        """The messages queued at or after the time `at`."""
        return [m for m in self.messages() if m.queued >= at]

    def _read(self):
        try:
            with open(self.path, "rb") as log:
                log.seek(self._offset)
                chunk = log.read()
        except FileNotFoundError:
            return
        self._offset += len(chunk)
        *lines, self._partial = (self._partial + chunk).split(b"\n")
        for raw in lines:
            found = _LINE.match(raw.decode("utf-8", "replace"))
            if found:
                self._take(*found.groups())

    def _take(self, stamp, micros, client, kind, body):
        at = _time(stamp, micros)
        # The log takes its seconds and its microseconds from two readings of the clock: across
        # a second's turn a line may show the second before. Lines come in the order written.
        if at < self._last - 0.5:
            at += 1.0
        self._last = at
        if kind == "DATA":
            if body.startswith("<speak>"):
                self._waiting[client] = (_text(body), at)
            return
        code, _, ident = body.partition("-")
        if code == "225" and client in self._waiting:
            text, queued = self._waiting.pop(client)
            message = Heard(text, queued)
            self._messages[ident] = message
            self._order.append(message)
            return
        message = self._messages.get(ident)
        if message is None:
            return
        if code == "701":
            message.begun = at
        elif code == "702":
            message.ended = at
        elif code == "703":
            message.cancelled = True
            if message.begun is not None:
                message.ended = at
