#!/usr/bin/env python3
"""How long a typed line takes to reach the server while the client takes in a flood.

The server of bench/side_by_side.py sends its 200,000 coloured lines; the client
(bench_client_flood, whole main window, 20 triggers, 20 aliases, HTML log) has the player
type a line every few milliseconds. Each line carries the moment of its key press on the
machine's monotonic clock; the server notes when it arrives. A press that falls inside a
loop turn waits for that turn, as a real key would.

    bench/typed_latency.py BUILD_DIR [--runs N] [--every MS] [--display]

--display shows the window through the real backend on $DISPLAY (an Xvfb).
Prints each run's typed lines and median, and the median over all lines.
"""
import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from side_by_side import FloodServer, client_program, flood, run_once  # noqa: E402 (the same flood)


class Stamps:
    """Reads the typed lines out of what the client sends, each with its delay in ms."""

    def __init__(self):
        self.pending = bytearray()
        self.delays = []

    def __call__(self, chunk, now_ns):
        self.pending.extend(chunk)
        while True:
            end = self.pending.find(b"\r")
            if end < 0:
                return
            line = bytes(self.pending[:end]).lstrip(b"\n")
            del self.pending[:end + 1]
            if line.startswith(b"orvlat "):
                self.delays.append((now_ns - int(line[7:])) / 1e6)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", help="build folder holding bench/bench_client_flood")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--every", type=int, default=7, help="milliseconds between typed lines")
    ap.add_argument("--display", action="store_true", help="the real backend on $DISPLAY")
    args = ap.parse_args()

    client = client_program(args.build)
    server = FloodServer(flood())
    env = dict(os.environ, ORV_FLOOD_PORT=str(server.port), ORV_FLOOD_TYPE_EVERY_MS=str(args.every))
    if args.display:
        env["ORV_FLOOD_DISPLAY"] = "1"
    everything = []
    for run in range(args.runs):
        stamps = Stamps()
        run_once(server, [client], env=env, on_chunk=stamps)
        if not stamps.delays:
            sys.exit("run %d: no typed line reached the server" % (run + 1))
        everything += stamps.delays
        print("run %d: %d typed lines, median %.2f ms, longest %.2f ms"
              % (run + 1, len(stamps.delays), statistics.median(stamps.delays), max(stamps.delays)))
        sys.stdout.flush()
    print("typed-line latency during the flood: median %.2f ms over %d lines (longest %.2f ms)"
          % (statistics.median(everything), len(everything), max(everything)))


if __name__ == "__main__":
    main()
