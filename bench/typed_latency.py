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
import socket
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from side_by_side import flood  # noqa: E402 (the same flood)


def serve(sock, data, delays):
    conn, _ = sock.accept()
    pending = bytearray()

    def drain():
        nonlocal pending
        while True:
            chunk = conn.recv(65536)
            now = time.monotonic_ns()
            if not chunk:
                return
            pending.extend(chunk)
            while True:
                end = pending.find(b"\r")
                if end < 0:
                    break
                line = bytes(pending[:end]).lstrip(b"\n")
                del pending[:end + 1]
                if line.startswith(b"orvlat "):
                    delays.append((now - int(line[7:])) / 1e6)

    reader = threading.Thread(target=drain)
    reader.start()
    conn.sendall(data)
    conn.shutdown(socket.SHUT_WR)
    reader.join()
    conn.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", help="build folder holding bench/bench_client_flood")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--every", type=int, default=7, help="milliseconds between typed lines")
    ap.add_argument("--display", action="store_true", help="the real backend on $DISPLAY")
    args = ap.parse_args()

    client = os.path.join(args.build, "bench", "bench_client_flood")
    if not os.access(client, os.X_OK):
        sys.exit("no %s: build the bench target first" % client)
    data = flood()
    sock = socket.socket()
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", 0))
    sock.listen(1)
    env = dict(os.environ, ORV_FLOOD_PORT=str(sock.getsockname()[1]), ORV_FLOOD_TYPE_EVERY_MS=str(args.every))
    if args.display:
        env["ORV_FLOOD_DISPLAY"] = "1"
    everything = []
    for run in range(args.runs):
        delays = []
        t = threading.Thread(target=serve, args=(sock, data, delays))
        t.start()
        proc = subprocess.Popen([client], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, env=env)
        t.join()
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        if not delays:
            sys.exit("run %d: no typed line reached the server" % (run + 1))
        everything += delays
        print("run %d: %d typed lines, median %.2f ms, longest %.2f ms"
              % (run + 1, len(delays), statistics.median(delays), max(delays)))
        sys.stdout.flush()
    print("typed-line latency during the flood: median %.2f ms over %d lines (longest %.2f ms)"
          % (statistics.median(everything), len(everything), max(everything)))


if __name__ == "__main__":
    main()
