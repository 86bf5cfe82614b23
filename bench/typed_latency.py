#!/usr/bin/env python3
"""How long a typed line takes to reach the server while the client takes in a flood.

The server of bench/side_by_side.py sends its 200,000 coloured lines to the real client
(run as side_by_side.py runs it: under X, 20 triggers, 20 aliases, HTML log) while the
player types a line every few milliseconds through the real input path: key presses
made by the X server's test extension (XTest), which reach the client as a keyboard's
would, through the X server and SDL's queue. Each line carries its number; the moment of
its Enter press is noted on the machine's monotonic clock, and the server notes when
the line arrives. Typing stops when the flood is sent; the server closes only once every
typed line has come, and the run fails if one does not within 10 s.

    bench/typed_latency.py BUILD_DIR [--runs N] [--every MS]

Prints each run's typed lines, median and longest, then the same over all lines.
"""
import argparse
import ctypes
import os
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from side_by_side import FloodServer, RealClient, flood  # noqa: E402 (the same flood and client)

ARRIVAL_GRACE = 10  # seconds the last typed lines have to arrive once typing stops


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

    def run(self):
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
        self.arrived = {}  # line number -> monotonic ns
        self.lock = threading.Lock()

    def __call__(self, chunk, now_ns):
        self.pending.extend(chunk)
        while True:
            end = self.pending.find(b"\r")
            if end < 0:
                return
            line = bytes(self.pending[:end]).lstrip(b"\n")
            del self.pending[:end + 1]
            if line.startswith(b"orvlat "):
                with self.lock:
                    self.arrived.setdefault(int(line[7:]), now_ns)


def one_run(client, server, keyboard, every):
    """The delays of one run's typed lines in ms, and what went wrong (or None)."""
    arrivals = Arrivals()
    typist = Typist(keyboard, every)

    def on_chunk(chunk, now_ns):
        if not typist.thread.is_alive() and not typist.stop.is_set() and chunk:
            typist.thread.start()  # connected and taking the flood
        arrivals(chunk, now_ns)

    def before_close(_conn):
        typist.stop.set()
        if typist.thread.is_alive():
            typist.thread.join()
        end = time.monotonic() + ARRIVAL_GRACE
        while time.monotonic() < end:
            with arrivals.lock:
                if all(n in arrivals.arrived for n in typist.pressed):
                    return
            time.sleep(0.01)

    _, _, problems = client.run(server, on_chunk=on_chunk, before_close=before_close, check_log=False)
    missing = sorted(n for n in typist.pressed if n not in arrivals.arrived)
    if missing:
        problems.append("%d of %d typed lines never arrived (first: %d)" % (len(missing), len(typist.pressed),
                                                                           missing[0]))
    if not typist.pressed:
        problems.append("nothing was typed")
    delays = [(arrivals.arrived[n] - t) / 1e6 for n, t in typist.pressed.items() if n in arrivals.arrived]
    return delays, "; ".join(problems) or None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", help="build folder holding app/orvelant")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--every", type=int, default=7, help="milliseconds between typed lines")
    args = ap.parse_args()

    server = FloodServer(flood())
    client = RealClient(os.path.abspath(args.build), 20, 20)
    keyboard = Keyboard()
    everything, failed = [], 0
    try:
        for run in range(args.runs):
            delays, problem = one_run(client, server, keyboard, args.every)
            if problem:
                failed += 1
                print("run %d FAILED: %s" % (run + 1, problem))
            else:
                everything += delays
                print("run %d: %d typed lines, median %.2f ms, longest %.2f ms"
                      % (run + 1, len(delays), statistics.median(delays), max(delays)))
            sys.stdout.flush()
    finally:
        keyboard.close()
        client.close()
    if everything:
        print("typed-line latency during the flood: median %.2f ms, longest %.2f ms over %d lines"
              % (statistics.median(everything), max(everything), len(everything)))
    if failed:
        sys.exit("%d of %d runs failed" % (failed, args.runs))


if __name__ == "__main__":
    main()
