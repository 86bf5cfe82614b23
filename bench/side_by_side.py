#!/usr/bin/env python3
"""The whole client against TinTin++ and a trivial reader on one loopback flood, in turns.

A server on loopback sends 200,000 coloured lines (one in 50 a chat line that one
trigger matches), closes its sending side and times each connection from its accept to
the client's close. The client is the headless flood benchmark (bench_client_flood,
whole main window, HTML log on); TinTin++ runs as `tt++ -H -G` with `#config log html`,
the same actions and aliases, `#log` to /dev/null after `#session`, output to /dev/null.
TinTin++ (the Debian package tintin++) is installed when missing. The third column is
bench_flood_reader (bench/flood_reader.c), which reads the flood and discards it: the
floor any client is measured against.

    bench/side_by_side.py BUILD_DIR [--pairs N] [--workload full|one] [--display]

full: 20 triggers, 20 aliases, HTML log. one: one trigger, no alias, HTML log.
--display shows the client's window through the real backend on $DISPLAY (an Xvfb), so
that drawing, composing and presenting the frames count as a player's client pays them.
Prints each round (seconds, ratios client / TinTin++ and client / reader) and the medians.
"""
import argparse
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

LINES = 200_000
COLOURS = ["\x1b[0;32m", "\x1b[0;1;33m", "\x1b[0;36m", "\x1b[0;1;37m", "\x1b[0;31m"]
WORDS = ["la", "foresta", "si", "apre", "davanti", "a", "te", "mentre", "il", "vento", "porta", "odore", "di",
         "pioggia", "lontano", "un", "lupo", "ulula", "tra", "rami"]
CHAT = "\x1b[0;1;36mAldaron\x1b[0;37m dice '\x1b[0;1;37mqualcuno ha visto il mercante?\x1b[0;37m'\r\n"
MATCH = "mercante"


def flood():
    # The same text as bench/client_flood.cpp builds for its own server.
    out = []
    seed = 7
    for i in range(LINES):
        if i % 50 == 49:
            out.append(CHAT)
            continue
        col = 0
        w = 0
        parts = []
        while col < 60:
            seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
            if w % 4 == 0:
                parts.append(COLOURS[(seed >> 16) % 5])
            word = WORDS[(seed >> 8) % 20]
            parts.append(word + " ")
            col += len(word) + 1
            w += 1
        out.append("".join(parts) + "\x1b[0m\r\n")
    return "".join(out).encode("latin-1")


class FloodServer:
    """Serves the flood to one connection at a time; each Serve() times one client."""

    def __init__(self, data):
        self.data = data
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(1)
        self.port = self.sock.getsockname()[1]

    def serve(self, result, on_chunk=None):
        conn, _ = self.sock.accept()
        start = time.monotonic()
        received = bytearray()

        def drain():
            # What the client sends back (trigger commands) is read as it comes.
            while True:
                chunk = conn.recv(65536)
                if on_chunk:
                    on_chunk(chunk, time.monotonic_ns())
                if not chunk:
                    return
                received.extend(chunk)

        reader = threading.Thread(target=drain)
        reader.start()
        conn.sendall(self.data)
        conn.shutdown(socket.SHUT_WR)
        reader.join()
        result["secs"] = time.monotonic() - start
        result["received"] = bytes(received)
        conn.close()


def ensure_tintin():
    for path in ("tt++", "/usr/games/tt++"):
        found = shutil.which(path)
        if found:
            return found
    print("installing tintin++ ...", file=sys.stderr)
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(["apt-get", "install", "-y", "tintin++"], check=True, env=env, stdout=subprocess.DEVNULL)
    return shutil.which("tt++") or "/usr/games/tt++"


def tintin_script(folder, port, triggers, aliases):
    lines = ["#config {log} {html}"]
    for i in range(triggers):
        text = MATCH if i == triggers - 1 else "parola%dx" % i
        lines.append("#action {%s} {ridi}" % text)
    for i in range(aliases):
        lines.append("#alias {al%d} {say alias %d}" % (i, i))
    lines.append("#event {SESSION DISCONNECTED} {#end}")
    lines.append("#session flood 127.0.0.1 %d" % port)
    lines.append("#log {overwrite} {/dev/null}")
    path = os.path.join(folder, "flood.tin")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def bench_program(build, name):
    path = os.path.join(build, "bench", name)
    if not os.access(path, os.X_OK):
        sys.exit("no %s: build the bench targets first" % path)
    return path


def client_program(build):
    return bench_program(build, "bench_client_flood")


def run_once(server, command, env=None, cwd=None, on_chunk=None):
    """One connection served to `command`: its seconds and the trigger answers seen."""
    result = {}
    t = threading.Thread(target=server.serve, args=(result, on_chunk))
    t.start()
    proc = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env, cwd=cwd)
    t.join()
    try:
        proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    return result["secs"], result["received"].count(b"ridi")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", help="build folder holding bench/bench_client_flood")
    ap.add_argument("--pairs", type=int, default=7)
    ap.add_argument("--workload", choices=["full", "one"], default="full")
    ap.add_argument("--display", action="store_true", help="the real backend on $DISPLAY")
    args = ap.parse_args()

    client = client_program(args.build)
    reader = bench_program(args.build, "bench_flood_reader")
    tintin = ensure_tintin()
    triggers, aliases = (20, 20) if args.workload == "full" else (1, 0)

    data = flood()
    server = FloodServer(data)
    folder = tempfile.mkdtemp(prefix="orv-side-")
    script = tintin_script(folder, server.port, triggers, aliases)
    env = dict(os.environ, ORV_FLOOD_PORT=str(server.port), ORV_FLOOD_TRIGGERS=str(triggers),
               ORV_FLOOD_ALIASES=str(aliases))
    if args.display:
        env["ORV_FLOOD_DISPLAY"] = "1"
    print("flood: %d lines, %.1f MB; workload %s (%d triggers, %d aliases, HTML log)%s"
          % (LINES, len(data) / 1e6, args.workload, triggers, aliases, ", shown on the display" if args.display else ""))
    ratios = []
    floors = []
    try:
        for pair in range(args.pairs):
            # Alternate which one goes first, so a drift in the machine's load is shared.
            order = ["client", "tintin", "reader"] if pair % 2 == 0 else ["reader", "tintin", "client"]
            secs = {}
            fired = {}
            for who in order:
                if who == "client":
                    secs[who], fired[who] = run_once(server, [client], env=env)
                elif who == "tintin":
                    secs[who], fired[who] = run_once(server, [tintin, "-H", "-G", script], cwd=folder)
                else:
                    secs[who], fired[who] = run_once(server, [reader, str(server.port)])
            ratio = secs["client"] / secs["tintin"]
            floor = secs["client"] / secs["reader"]
            ratios.append(ratio)
            floors.append(floor)
            print("pair %d: client %.3f s (%d fired), TinTin++ %.3f s (%d fired), reader %.3f s; "
                  "client / TinTin++ %.3f, client / reader %.2f"
                  % (pair + 1, secs["client"], fired["client"], secs["tintin"], fired["tintin"], secs["reader"],
                     ratio, floor))
            sys.stdout.flush()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("median ratio client / TinTin++: %.3f (%.3f-%.3f)" % (statistics.median(ratios), min(ratios),
                                                               max(ratios)))
    print("median ratio client / reader: %.2f (%.2f-%.2f)" % (statistics.median(floors), min(floors), max(floors)))


if __name__ == "__main__":
    main()
