#!/usr/bin/env python3
"""How long a typed line takes to reach the server while the client takes in a flood.

The server of bench/side_by_side.py sends its 200,000 coloured lines to the real client
(run as side_by_side.py runs it: under X, 20 triggers, 20 aliases, HTML log) while the
player types a line every few milliseconds through the real input path: key presses
made by the X server's test extension (XTest), which reach the client as a keyboard's
would, through the X server and SDL's queue. Each line carries its number; the moment of
its Enter press is noted on the machine's monotonic clock, and the server notes when
the line arrives. The flood is sent several times over (--floods), so that enough lines
are typed while it comes. Typing starts at the connect and stops when the floods are
sent; the server closes only once every typed line has come, and the run fails if one
does not within 10 s, or if a line arrives twice, out of order or changed, or if the
client's log does not show each typed line's echo once, in order.

Each run is paired, in alternating order, with one of bench_typed_floor (bench/typed_floor.c):
a bare X window that reads the same floods, discards them and sends each line typed into
it; it takes them in so fast that it is typed to for 2 s. Its figures are the harness's
own floor: the typing, the X server, the loopback.

    bench/typed_latency.py BUILD_DIR [--runs N] [--every MS] [--floods N]

Prints each run's typed lines, median and longest of the client and of the floor, then
the same over all lines.
"""
import argparse
import ctypes
import html
import os
import re
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import side_by_side  # noqa: E402
from side_by_side import CLOSE_GRACE, FloodServer, RealClient, flood  # noqa: E402 (the same flood and client)

ARRIVAL_GRACE = 10  # seconds the last typed lines have to arrive once typing stops
FLOOR_TYPING = 2    # seconds the floor is typed to at the least


class Keyboard:
    """Key presses through XTest on $DISPLAY, as a keyboard makes them."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("cannot open the display for XTest")
        self.codes = {}

    def code(self, name):
        if name not in self.codes:
            self.codes[name] = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        return self.codes[name]

    def press(self, name):
        code = self.code(name)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)

    def type(self, text):
        # Letters, digits and spaces only: no shift needed.
        for ch in text:
            self.press("space" if ch == " " else ch)
        self.x11.XFlush(self.display)

    def enter(self):
        self.press("Return")
        self.x11.XFlush(self.display)

    def close(self):
        self.x11.XCloseDisplay(self.display)


class Typist:
    """Types "orvlat N" lines every `every` ms from the accept until stopped."""

    def __init__(self, keyboard, every):
        self.keyboard, self.every = keyboard, every / 1000.0
        self.pressed = {}  # line number -> monotonic ns of its Enter press
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.run)
        self.started = None

    def run(self):
        self.started = time.monotonic()
        n = 0
        next_at = time.monotonic()
        while not self.stop.is_set():
            self.keyboard.type("orvlat %d" % n)
            self.pressed[n] = time.monotonic_ns()
            self.keyboard.enter()
            n += 1
            next_at += self.every
            time.sleep(max(0.0, next_at - time.monotonic()))


class Arrivals:
    """Reads the typed lines out of what the client sends, each with its arrival time."""

    def __init__(self):
        self.pending = bytearray()
        self.arrived = {}  # line number -> monotonic ns of its first arrival
        self.order = []    # every typed line's number as it came, repeats included
        self.changed = []  # lines that began as a typed one but are not one
        self.lock = threading.Lock()

    def __call__(self, chunk, now_ns):
        self.pending.extend(chunk)
        while True:
            end = self.pending.find(b"\r")
            if end < 0:
                return
            line = bytes(self.pending[:end]).lstrip(b"\n")
            del self.pending[:end + 1]
            if not line.startswith(b"orvlat"):
                continue  # the triggers' answers
            with self.lock:
                number = line[7:]
                if line[6:7] != b" " or not number.isdigit():
                    self.changed.append(line)
                    continue
                n = int(number)
                self.order.append(n)
                self.arrived.setdefault(n, now_ns)

    def problems(self, pressed):
        """What went wrong with the typed lines: lost, repeated, reordered or changed."""
        out = []
        missing = sorted(n for n in pressed if n not in self.arrived)
        if missing:
            out.append("%d of %d typed lines never arrived (first: %d)" % (len(missing), len(pressed), missing[0]))
        repeats = len(self.order) - len(set(self.order))
        if repeats:
            out.append("%d typed lines arrived more than once" % repeats)
        late = [b for a, b in zip(self.order, self.order[1:]) if b <= a]
        if late:
            out.append("%d typed lines arrived out of order (first: %d)" % (len(late), late[0]))
        unknown = sorted(set(self.order) - set(pressed))
        if unknown:
            out.append("%d lines arrived that were never typed (first: %d)" % (len(unknown), unknown[0]))
        if self.changed:
            out.append("%d typed lines arrived changed (first: %r)" % (len(self.changed), self.changed[0]))
        return out


class Floor:
    """bench_typed_floor under the same flood and the same typing: the harness's floor."""

    def __init__(self, build):
        self.program = os.path.join(build, "bench", "bench_typed_floor")
        if not os.access(self.program, os.X_OK):
            sys.exit("no %s: build the bench targets first" % self.program)

    def run(self, server, on_chunk=None, before_close=None, check_log=True, on_accept=None):
        del check_log  # it keeps no log
        result = {}
        t = threading.Thread(target=server.serve, args=(result, on_chunk, before_close),
                             kwargs={"on_accept": on_accept})
        t.start()
        proc = subprocess.Popen([self.program, str(server.port)], stdin=subprocess.DEVNULL)
        t.join()
        problems = [result["problem"]] if "problem" in result else []
        try:
            if proc.wait(timeout=CLOSE_GRACE) != 0:
                problems.append("the floor ended with status %d" % proc.returncode)
        except subprocess.TimeoutExpired:
            problems.append("the floor did not end within %d s of the close (killed)" % CLOSE_GRACE)
            proc.kill()
            proc.wait()
        return result.get("secs", float("nan")), 0, problems


def echo_problem(text, pressed):
    """What the log's echoes of the typed lines lack, or None: each typed line ends a
    line of the log (the echo may complete a server line that had half arrived), once
    and in the order typed."""
    plain = html.unescape(re.sub(r"<[^>]*>", "", text.decode("latin-1")))
    echoed = [int(n) for n in re.findall(r"orvlat (\d+)\r?$", plain, re.M)]
    typed = sorted(pressed)
    if echoed == typed:
        return None
    first = next((i for i, (a, b) in enumerate(zip(echoed, typed)) if a != b), min(len(echoed), len(typed)))
    return "the log's echoes differ from the typed lines from the %d-th on (%d echoed, %d typed)" % (
        first + 1, len(echoed), len(typed))


def one_run(client, server, keyboard, every, at_least=0):
    """The delays of one run's typed lines in ms, and what went wrong (or None). Typing
    goes on for `at_least` seconds even when the floods are sent sooner."""
    arrivals = Arrivals()
    typist = Typist(keyboard, every)

    def before_close(_conn):
        while typist.started is None or time.monotonic() - typist.started < at_least:
            time.sleep(0.01)
        typist.stop.set()
        if typist.thread.is_alive():
            typist.thread.join()
        end = time.monotonic() + ARRIVAL_GRACE
        while time.monotonic() < end:
            with arrivals.lock:
                if all(n in arrivals.arrived for n in typist.pressed):
                    return
            time.sleep(0.01)

    _, _, problems = client.run(server, on_chunk=arrivals, before_close=before_close,
                                check_log=lambda text: echo_problem(text, typist.pressed),
                                on_accept=typist.thread.start)
    problems += arrivals.problems(typist.pressed)
    if not typist.pressed:
        problems.append("nothing was typed")
    delays = [(arrivals.arrived[n] - t) / 1e6 for n, t in typist.pressed.items() if n in arrivals.arrived]
    return delays, "; ".join(problems) or None


def figures(delays):
    return "%d typed lines, median %.2f ms, longest %.2f ms" % (len(delays), statistics.median(delays), max(delays))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", help="build folder holding app/orvelant and bench/bench_typed_floor")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--every", type=int, default=7, help="milliseconds between typed lines")
    ap.add_argument("--floods", type=int, default=10, help="times the flood is sent in one run")
    ap.add_argument("--smoke", action="store_true", help="the checks without the frame's time bound")
    args = ap.parse_args()
    if args.smoke:
        side_by_side.FRAME_GRACE = side_by_side.LOG_GRACE

    build = os.path.abspath(args.build)
    floor = Floor(build)
    server = FloodServer(flood() * args.floods)
    client = RealClient(build, 20, 20)
    keyboard = Keyboard()
    everything = {"client": [], "floor": []}
    failed = 0
    try:
        for run in range(args.runs):
            # Alternate which one goes first, so a drift in the machine's load is shared.
            order = ["client", "floor"] if run % 2 == 0 else ["floor", "client"]
            delays, problems = {}, []
            for who in order:
                delays[who], problem = one_run(client if who == "client" else floor, server, keyboard, args.every,
                                               0 if who == "client" else FLOOR_TYPING)
                if problem:
                    problems.append("%s: %s" % ("the client" if who == "client" else "the floor", problem))
            if problems:
                failed += 1
                print("run %d FAILED: %s" % (run + 1, "; ".join(problems)))
            else:
                for who in order:
                    everything[who] += delays[who]
                print("run %d: client %s; floor %s" % (run + 1, figures(delays["client"]), figures(delays["floor"])))
            sys.stdout.flush()
    finally:
        keyboard.close()
        client.close()
    if everything["client"]:
        print("typed-line latency during the flood: client: %s; floor: %s"
              % (figures(everything["client"]), figures(everything["floor"])))
    if failed:
        sys.exit("%d of %d runs failed" % (failed, args.runs))


if __name__ == "__main__":
    main()
