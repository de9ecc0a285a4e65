"""A Wayland compositor of the test's own (weston, nested in a private X server) and the program
under test inside it, on Qt's Wayland platform.

Weston draws everything, its own pointer included, into one X window: the test reads the screen
from there and drives weston through it with real X input. Desktop-shell places the program's
window where it likes, so the window is found in the picture, by its yellow memo. Qt draws the
window's title bar itself.

Weston's X backend puts its pointer where the X pointer enters its window, but then moves it by
the X pointer's motion, relative to where it was: once the two part (they were seen to, with
another X client reading the screen under load), every later click lands elsewhere. So each move
leaves weston's window and enters it again at its target.
"""

import os
import re
import subprocess

from Xlib import X

import velmor
from xsession import Image, TestFailure, XSession, wait_stable, wait_until

OUTPUT = (1024, 768)
SOCKET = "velmor-wayland"
# The whiteglass theme has a wait cursor that differs from its arrow in shape.
CURSOR_THEME = "whiteglass"
PANEL_HEIGHT = 32
# Where the first pixel of the memo's yellow lies in the window's client area.
MEMO_INSIDE = (18, 18)
MEMO_INSIDE_WIDTH = 253
# Qt's title bar: 30 pixels high; the close button's centre 14 pixels in from the right. The
# frame's other edges are 3 pixels wide.
TITLE_BAR = 30
FRAME_EDGE = 3
CLOSE_BUTTON = (-14, -15)


class Client:
    """The program's window: where its client area lies in weston's output."""

    def __init__(self, x, y):
        self.x, self.y = x, y


class WaylandSession(XSession):
    def __init__(self, output=OUTPUT, clear_bottom_panel=False):
        """Weston with an output of the given size. Desktop-shell's panel runs along the top or,
        when asked, along the bottom and clear. (Desktop-shell draws its panel over windows, and
        puts a window taller than the room beside the panel against the panel's inner edge: along
        the bottom, that is the output's top.)"""
        self.output_size, self.clear_bottom_panel = output, clear_bottom_panel
        # Room beside weston's window, to take the pointer out of it.
        super().__init__(output[0] + 256, output[1] + 256)
        try:
            self.weston_log = open(os.path.join(self.tmp, "weston.log"), "w+b")
            config = ["--no-config"]
            if clear_bottom_panel:
                path = os.path.join(self.tmp, "weston.ini")
                with open(path, "w") as out:
                    out.write("[shell]\npanel-position=bottom\npanel-color=0x00000000\n")
                config = [f"--config={path}"]
            self.start(["weston", "--backend=x11-backend.so", "--use-pixman", *config,
                        f"--socket={SOCKET}", f"--width={output[0]}", f"--height={output[1]}",
                        "--idle-time=0"], stdout=self.weston_log, stderr=subprocess.STDOUT)
            self.output = XSession.find_window(self, None, "Weston Compositor - screen0")
            socket = os.path.join(self.tmp, SOCKET)
            wait_until(lambda: os.path.exists(socket), "weston's socket")
            wait_until(self.desktop_shown, "weston's desktop")
        except BaseException:
            self.close()
            raise
        self.program_env = dict(self.env, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=SOCKET,
                                XCURSOR_THEME=CURSOR_THEME, XCURSOR_SIZE="24")
        # Where the program is built with the sanitizers: the toolkit's own leaks are known by
        # the functions that made them, which only the slow unwinder sees through its libraries.
        self.program_env["ASAN_OPTIONS"] = ":".join(
            filter(None, [self.env.get("ASAN_OPTIONS"), "fast_unwind_on_malloc=0"]))
        # Nothing of the program may reach the X server directly.
        del self.program_env["DISPLAY"]

    def desktop_shown(self):
        """Whether desktop-shell shows its background and, darker over it, its panel along the
        top: until the panel is there, a new window may be placed under it, title bar and all. (A
        clear panel cannot be seen; along the bottom it moves no window down.)"""
        image = self.output_shot()
        width, height = self.output_size
        panel = sum(image.pixel(width // 2, PANEL_HEIGHT // 2))
        ground = sum(image.pixel(width // 2, height // 2))
        return ground > 60 and (self.clear_bottom_panel or panel < ground * 0.6)

    def start_program(self, program, env=None, args=(), pass_fds=()):
        return super().start_program(program, env if env is not None else self.program_env, args,
                                     pass_fds)

    # --- the window, found in weston's output ----------------------------------------------

    def output_shot(self):
        return XSession.screenshot(self, self.output)

    def find_window(self, pid, title):
        return self.find_client()

    def find_client(self):
        """The program's window, once it is drawn and stays where it is."""
        yellow_run = re.compile(rb"(?:\x00\xff\xff.){%d}" % MEMO_INSIDE_WIDTH, re.S)

        def memo():
            image = self.output_shot()
            match = yellow_run.search(image.raw)
            if match is None or match.start() % 4:
                return None
            pixel = match.start() // 4
            return (pixel % image.width - MEMO_INSIDE[0], pixel // image.width - MEMO_INSIDE[1])

        wait_until(memo, "the window in weston's output")
        x, y = wait_stable(memo, "the window's place", settle=0.3)
        if x is None:
            raise TestFailure("the window went from weston's output")
        return Client(x, y)

    def screenshot(self, win):
        width, height = self.output_size[0] - win.x, self.output_size[1] - win.y
        raw = self.output.get_image(win.x, win.y, width, height, X.ZPixmap, 0xFFFFFFFF).data
        return Image(raw, width, height)

    def area(self, win, x, y, w, h):
        return XSession.area(self, self.output, win.x + x, win.y + y, w, h)

    def geometry(self, win):
        return (win.x, win.y, self.output_size[0] - win.x, self.output_size[1] - win.y)

    # --- input, through weston's X window ----------------------------------------------------

    def _enter_at(self, win, x, y):
        return ["mousemove", self.output_size[0] + 128, self.output_size[1] + 128,
                "mousemove", "--window", self.output.id, win.x + x, win.y + y]

    def click(self, win, x, y, button=1):
        self.xdotool(*self._enter_at(win, x, y), "click", "--delay", "0", button)

    def move(self, win, x, y):
        self.xdotool(*self._enter_at(win, x, y))

    def request_close(self, win):
        """Closes the window with the close button of its title bar."""
        self.click(win, velmor.CLIENT_SIZE[0] + CLOSE_BUTTON[0], CLOSE_BUTTON[1])

    def pointer_image(self, win, x, y):
        """The pixels where weston draws the pointer when it is at (x, y) in the window."""
        return self.area(win, x - 4, y - 4, 28, 28)
