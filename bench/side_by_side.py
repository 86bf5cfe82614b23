#!/usr/bin/env python3
"""The whole client against TinTin++ and a trivial reader on one loopback flood, in turns.

A server on loopback sends 200,000 coloured lines (one in 50 a chat line that one
trigger matches), closes its sending side and times each connection from its accept to
the client's close. By default the client is the real program as a player runs it:
started under X (Xvfb with openbox, unless DISPLAY names a running display) from a fresh
program folder with the HTML log on and the trigger and alias lists loaded, connected
by a click on "Connetti", and closed by its close button once the server has closed.
TinTin++ runs as `tt++ -H -G` with `#config log html`, the same actions and aliases, its
log to a file, output to /dev/null. TinTin++ (the Debian package tintin++) is installed
when missing. The third column is bench_flood_reader (bench/flood_reader.c), which reads
the flood and discards it: the floor any client is measured against.

    bench/side_by_side.py BUILD_DIR [--pairs N] [--workload full|one] [--bench [--display]] [--smoke]

full: 20 triggers, 20 aliases, HTML log. one: one trigger, no alias, HTML log.
--bench runs the headless flood benchmark (bench_client_flood, the whole main window)
in place of the program; with --display it shows the window through the real backend.
--smoke (the test run's): every check of the work, but no time bound of a frame on the
last line's showing (a loaded machine may hold the client back), only that it comes; what
TinTin++ left undone is told, not failed.

Each side must have done the work: every chat line fired its trigger (the answers the
server got), the log holds every line of the flood in its order, the reader took every
byte. A side's time runs from the accept to its close, or later, to when its log file
holds the flood's last line, if that comes after. The flood ends with a line in a colour
no other line has: the client must show it on the screen within 100 ms of its close
(the screen read straight from the X server). A round where a side did not, where a
program ended with a failure status, or where one did not end within 30 s of being
closed, is reported as failed, left out of the medians, and fails the run (the headless
benchmark checks the same in itself and says what it logged).
Prints the load average, each round (seconds, when the client's last line was first
seen after its close, ratios client / TinTin++ and client / reader), and the medians
with their ranges over the rounds that did all the work.
"""
import argparse
import html
import os
import re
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
# The flood's last line, in a colour no other line has: on the screen, it says the last
# picture was shown.
LAST_TEXT = b"________ fine del diluvio ________"
LAST = "\x1b[0;1;35m%s\x1b[0m\r\n" % LAST_TEXT.decode()
LAST_COLOUR = (255, 100, 255)  # the client's bright magenta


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
    out.append(LAST)
    return "".join(out).encode("latin-1")


def plain_lines(text):
    """The lines of a text with its colour codes, line ends and trailing blanks taken off."""
    text = re.sub(rb"\x1b\[[0-9;]*m", b"", text)
    return [line.rstrip() for line in text.replace(b"\r", b"").split(b"\n")]


CHAT_TEXT = b"qualcuno ha visto il mercante?"
CHATS = LINES // 50  # every one fires the matching trigger once
CLOSE_GRACE = 30     # seconds a closed client has to end
FRAME_GRACE = 0.1    # seconds after its close the client has to show the last line
LOG_GRACE = 5        # seconds after its close a side has to have the last line in its log file
HERE = os.path.dirname(os.path.abspath(__file__))


class FloodServer:
    """Serves the flood to one connection at a time; each serve() times one client."""

    def __init__(self, data):
        self.data = data
        self.chats = data.count(CHAT_TEXT)  # the triggers a client must fire
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(1)
        self.port = self.sock.getsockname()[1]

    def serve(self, result, on_chunk=None, before_close=None, timeout=300, on_accept=None):
        """`on_accept()` runs once the connection is taken, `before_close(conn)` once the
        flood is sent, before the sending side is shut."""
        self.sock.settimeout(timeout)
        try:
            conn, _ = self.sock.accept()
        except socket.timeout:
            result["problem"] = "never connected"
            return
        if on_accept:
            on_accept()
        conn.settimeout(timeout)
        start = result["start"] = time.monotonic()
        received = bytearray()

        def drain():
            # What the client sends back (trigger commands) is read as it comes.
            while True:
                try:
                    chunk = conn.recv(65536)
                except socket.timeout:
                    result["problem"] = "did not close its connection"
                    return
                except ConnectionError as e:
                    result["problem"] = "the connection ended unread (%s)" % e
                    return
                if on_chunk:
                    on_chunk(chunk, time.monotonic_ns())
                if not chunk:
                    result["closed_at"] = time.monotonic()
                    return
                received.extend(chunk)

        reader = threading.Thread(target=drain)
        reader.start()
        try:
            conn.sendall(self.data)
            if before_close:
                before_close(conn)
            conn.shutdown(socket.SHUT_WR)
        except OSError as e:
            result["problem"] = "the connection failed: %s" % e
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
    lines.append("#log {overwrite} {%s}" % tintin_log(folder))
    path = os.path.join(folder, "flood.tin")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def tintin_log(folder):
    return os.path.join(folder, "tintin.html")


def client_lists(aliases, count):
    """The client's alias.txt or trigger.txt: triggers that never match but the last."""
    s = "profile = 0\r\ncount = %d\r\n" % count
    for i in range(count):
        if aliases:
            s += "al%d = say alias %d\xa70|0\r\n" % (i, i)
        elif i == count - 1:
            s += "%s = ridi\r\n" % MATCH
        else:
            s += "parola%dx = ridi\r\n" % i
    return s.encode("latin-1")


def bench_program(build, name):
    path = os.path.join(build, "bench", name)
    if not os.access(path, os.X_OK):
        sys.exit("no %s: build the bench targets first" % path)
    return path


def client_program(build):
    return bench_program(build, "bench_client_flood")


def log_problem(text, who):
    """What a side's HTML log lacks, or None: every line of the flood, in its order
    (the log's own lines may come between them, and a line of its own without a line
    end may begin the first)."""
    chats = text.count(CHAT_TEXT)
    if chats != CHATS:
        return "%s's log holds %d of the %d chat lines" % (who, chats, CHATS)
    logged = plain_lines(html.unescape(re.sub(r"<[^>]*>", "", text.decode("latin-1"))).encode("latin-1"))
    wanted = flood_lines()
    at = 0
    for line in logged:
        if at < len(wanted) and line.endswith(wanted[at]):
            at += 1
    if at < len(wanted):
        return "%s's log holds %d of the flood's %d lines (the first missing: %r)" % (
            who, at, len(wanted), wanted[at].decode("latin-1"))
    return None


def newest_file(folder):
    try:
        paths = [os.path.join(folder, n) for n in os.listdir(folder)]
    except OSError:
        return None
    return max(paths, key=os.path.getmtime) if paths else None


def time_logged(result, find_log, who):
    """A side's time runs until it has closed and its log file holds the flood's last
    line: a side that wrote its log after the close would look faster than it is. Sets
    result["secs"] so (a line there at the first look, just after the close, leaves the
    close's time); the problem, or None."""
    if "closed_at" not in result:
        return None  # the connection's own problem is told
    first = True
    while True:
        path = find_log()
        if path:
            with open(path, "rb") as f:
                f.seek(max(0, os.fstat(f.fileno()).st_size - 8192))
                if LAST_TEXT in f.read():
                    if not first:
                        result["secs"] = max(result["secs"], time.monotonic() - result["start"])
                    return None
        first = False
        if time.monotonic() - result["closed_at"] > LOG_GRACE:
            return "%s's log file did not hold the flood's last line %d s after the close" % (who, LOG_GRACE)
        time.sleep(0.002)


def fired_problem(fired, who, chats=CHATS):
    return None if fired == chats else "%s fired %d of the %d triggers" % (who, fired, chats)


def run_once(server, command, env=None, cwd=None, on_chunk=None, log_file=None, output=True):
    """One connection served to `command`: seconds, triggers fired, what went wrong (or []),
    and the program's standard output (without `output`, it goes to /dev/null: a pipe the
    harness reads could hold the program back). With `log_file`, the time runs until it
    holds the flood's last line."""
    result = {}
    t = threading.Thread(target=server.serve, args=(result, on_chunk))
    t.start()
    proc = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE if output else subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env, cwd=cwd)
    out = bytearray()
    collector = threading.Thread(target=lambda: out.extend(proc.stdout.read() if output else b""))
    collector.start()
    t.join()
    problems = [result["problem"]] if "problem" in result else []
    if log_file:
        problems += [p for p in [time_logged(result, lambda: log_file if os.path.exists(log_file) else None,
                                             os.path.basename(command[0]))] if p]
    try:
        if proc.wait(timeout=CLOSE_GRACE) != 0:
            problems.append("%s ended with status %d" % (os.path.basename(command[0]), proc.returncode))
    except subprocess.TimeoutExpired:
        problems.append("did not end within %d s of its close (killed)" % CLOSE_GRACE)
        proc.kill()
        proc.wait()
    collector.join()
    fired = result.get("received", b"").count(b"ridi")
    return result.get("secs", float("nan")), fired, problems, bytes(out)


class RealClient:
    """The program as a player runs it, under X, from a fresh program folder each time."""

    CLOSE_BUTTON = (1024 - 21 + 8, 11)

    def __init__(self, build, triggers, aliases):
        sys.path.insert(0, HERE)
        import idle_cost  # noqa: E402 (the same display and clicks)
        self.x = idle_cost
        self.build = build
        self.triggers, self.aliases = triggers, aliases
        self.display = idle_cost.Display()
        self.screen = Screen()

    def close(self):
        self.screen.close()
        self.display.close()

    def last_line_problem(self, result):
        """Whether the flood's last line was on the screen within a frame of the close;
        `shown_after` keeps how long after the close it was first seen there."""
        self.shown_after = None
        closed = result.get("closed_at")
        if closed is None:
            return None  # the connection's own problem is told
        while True:
            if self.screen.shows(LAST_COLOUR, self.x.SCREEN):
                self.shown_after = time.monotonic() - closed
                return None
            if time.monotonic() - closed > FRAME_GRACE:
                return "the flood's last line was not on the screen %d ms after the close" % (FRAME_GRACE * 1000)

    def run(self, server, on_chunk=None, before_close=None, check_log=True, on_accept=None):
        """One flood: seconds, triggers fired and what went wrong (or []). Without
        `check_log` the log's lines are not checked, only that its file ends with the
        flood's last line (lines typed meanwhile are echoed into it, inside a chat line
        that arrived in two parts); a callable `check_log` is given the log's text and
        returns what it lacks, or None."""
        x = self.x
        root = tempfile.mkdtemp(prefix="orv-side-client-")
        client = None
        try:
            prog, config, tmp = (os.path.join(root, d) for d in ("prog", "config", "tmp"))
            os.makedirs(os.path.join(config, "orvelant"))
            os.makedirs(tmp)
            os.makedirs(prog)
            shutil.copy2(os.path.join(self.build, "app", "orvelant"), prog)
            shutil.copytree(os.path.join(self.build, "app", "skins"), os.path.join(prog, "skins"))
            # Loose settings files, which the client packs at its start.
            for name, data in (("config.ini", b"Logging = True\r\n"),
                               ("alias.txt", client_lists(True, self.aliases)),
                               ("trigger.txt", client_lists(False, self.triggers))):
                with open(os.path.join(prog, name), "wb") as f:
                    f.write(data)
            with open(os.path.join(config, "orvelant", "settings.ini"), "w") as f:
                f.write("[Orvelant/Server]\nHost=127.0.0.1\nPort=%d\n" % server.port)
            env = dict(os.environ, XDG_CONFIG_HOME=config, TMPDIR=tmp, SDL_VIDEODRIVER="x11")
            client = subprocess.Popen([os.path.join(prog, "orvelant")], cwd=root, env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if not x.wait_for(lambda: x.main_window_shown() and x.has_keyboard(), 20):
                return float("nan"), 0, ["no main window with the keyboard"]
            result = {}
            t = threading.Thread(target=server.serve, args=(result, on_chunk, before_close),
                                 kwargs={"on_accept": on_accept})
            t.start()
            x.click(*x.CONNECT_BUTTON)
            t.join()
            problems = [result["problem"]] if "problem" in result else []
            problems += [p for p in (time_logged(result, lambda: newest_file(os.path.join(prog, "logs")),
                                                 "the client"),
                                     self.last_line_problem(result)) if p]
            x.click(*self.CLOSE_BUTTON)
            try:
                if client.wait(timeout=CLOSE_GRACE) != 0:
                    problems.append("the client ended with status %d" % client.returncode)
            except subprocess.TimeoutExpired:
                problems.append("did not end within %d s of its close (killed)" % CLOSE_GRACE)
            fired = result.get("received", b"").count(b"ridi")
            problem = fired_problem(fired, "the client", server.chats)
            logs = os.path.join(prog, "logs")
            text = b"".join(open(os.path.join(logs, n), "rb").read() for n in os.listdir(logs)) \
                if os.path.isdir(logs) else b""
            logged = check_log(text) if callable(check_log) else check_log and log_problem(text, "the client")
            problems += [p for p in (problem, logged) if p]
            return result.get("secs", float("nan")), fired, problems
        finally:
            if client and client.poll() is None:
                client.kill()
                client.wait()
            shutil.rmtree(root, ignore_errors=True)


def bench_log_problem(out):
    """The flood benchmark writes its log in a folder it removes: it says how much it wrote."""
    m = re.search(rb"log_MB=([0-9.]+)", out)
    # The flood's text without its colour codes is the least the log can hold.
    least = len(re.sub(rb"\x1b\[[0-9;]*m", b"", flood_cache())) / (1 << 20)
    if not m:
        return "the benchmark did not say what it logged"
    return None if float(m.group(1)) >= least else "the log holds %s MB of the flood's %.1f" % (
        m.group(1).decode(), least)


_flood = None
_flood_lines = None


def flood_cache():
    global _flood
    if _flood is None:
        _flood = flood()
    return _flood


def flood_lines():
    global _flood_lines
    if _flood_lines is None:
        _flood_lines = plain_lines(flood_cache())[:-1]  # the flood ends with a line end
    return _flood_lines


class Screen:
    """Reads the screen's pixels straight from the X server: fast enough to look again
    every few milliseconds."""

    def __init__(self):
        import ctypes
        self.ct = ctypes
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("cannot open the display to read the screen")
        self.root = self.x11.XDefaultRootWindow(self.display)

    def pixels(self, w, h):
        """The screen's top left w x h as 32-bit pixels, blue first (Xvfb at depth 24)."""
        ct = self.ct

        class Image(ct.Structure):
            _fields_ = [("width", ct.c_int), ("height", ct.c_int), ("xoffset", ct.c_int), ("format", ct.c_int),
                        ("data", ct.c_void_p), ("byte_order", ct.c_int), ("bitmap_unit", ct.c_int),
                        ("bitmap_bit_order", ct.c_int), ("bitmap_pad", ct.c_int), ("depth", ct.c_int),
                        ("bytes_per_line", ct.c_int), ("bits_per_pixel", ct.c_int)]

        p = self.x11.XGetImage(self.display, self.root, 0, 0, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not p:
            return b""
        image = Image.from_address(p)
        data = ct.string_at(image.data, image.bytes_per_line * image.height) if image.bits_per_pixel == 32 else b""
        self.x11.XFree(image.data)
        self.x11.XFree(p)
        return data

    def shows(self, colour, size):
        """Whether a pixel of exactly `colour` (r, g, b) is on the screen."""
        r, g, b = colour
        data = self.pixels(*size)
        want = bytes((b, g, r))
        at = data.find(want)
        while at >= 0:
            if at % 4 == 0:
                return True
            at = data.find(want, at + 1)
        return False

    def close(self):
        self.x11.XCloseDisplay(self.display)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", help="build folder holding app/orvelant and the bench targets")
    ap.add_argument("--pairs", type=int, default=7)
    ap.add_argument("--workload", choices=["full", "one"], default="full")
    ap.add_argument("--bench", action="store_true", help="the headless flood benchmark in place of the program")
    ap.add_argument("--display", action="store_true", help="with --bench: the real backend on $DISPLAY")
    ap.add_argument("--smoke", action="store_true", help="the checks without the frame's time bound")
    args = ap.parse_args()
    if args.smoke:
        global FRAME_GRACE
        FRAME_GRACE = LOG_GRACE
    build = os.path.abspath(args.build)

    reader = bench_program(build, "bench_flood_reader")
    tintin = ensure_tintin()
    triggers, aliases = (20, 20) if args.workload == "full" else (1, 0)

    data = flood_cache()
    server = FloodServer(data)
    folder = tempfile.mkdtemp(prefix="orv-side-")
    script = tintin_script(folder, server.port, triggers, aliases)
    real = None
    if args.bench:
        client = client_program(build)
        env = dict(os.environ, ORV_FLOOD_PORT=str(server.port), ORV_FLOOD_TRIGGERS=str(triggers),
                   ORV_FLOOD_ALIASES=str(aliases))
        if args.display:
            env["ORV_FLOOD_DISPLAY"] = "1"
        if args.smoke:
            env["ORV_FLOOD_SMOKE"] = "1"
        shown = "the flood benchmark" + (", shown on the display" if args.display else ", headless")
    else:
        real = RealClient(build, triggers, aliases)
        shown = "the client under X"
    print("flood: %d lines, %.1f MB; workload %s (%d triggers, %d aliases, HTML log); %s"
          % (LINES + 1, len(data) / 1e6, args.workload, triggers, aliases, shown))
    print("load average at the start: %.2f %.2f %.2f on %d cores" % (os.getloadavg() + (os.cpu_count(),)))

    def run_client():
        if real:
            return real.run(server)
        secs, fired, problems, out = run_once(server, [client], env=env)
        problems += [p for p in (fired_problem(fired, "the client"), bench_log_problem(out)) if p]
        problems += ["the benchmark: " + m.decode("latin-1") for m in re.findall(rb"ERROR OCCURRED: '([^']*)'", out)]
        return secs, fired, problems

    def run_tintin():
        secs, fired, problems, _ = run_once(server, [tintin, "-H", "-G", script], cwd=folder,
                                            log_file=tintin_log(folder), output=False)
        try:
            with open(tintin_log(folder), "rb") as f:
                text = f.read()
            os.remove(tintin_log(folder))
        except OSError:
            text = b""
        problems += [p for p in (fired_problem(fired, "TinTin++"), log_problem(text, "TinTin++"))
                     if p]
        if args.smoke and problems:
            # The smoke judges this project's programs: a peer that falls behind on a loaded
            # test machine is told, not failed.
            print("TinTin++ (not judged in a smoke): " + "; ".join(problems))
            problems = []
        return secs, fired, problems

    def run_reader():
        secs, _, problems, out = run_once(server, [reader, str(server.port)])
        if out.strip() != str(len(data)).encode():
            problems.append("the reader took %s of the flood's %d bytes" % (out.strip().decode() or "none", len(data)))
        return secs, 0, problems

    ratios, floors, failed = [], [], 0
    times = {"client": [], "tintin": [], "reader": []}
    try:
        for pair in range(args.pairs):
            # Alternate which one goes first, so a drift in the machine's load is shared.
            order = ["client", "tintin", "reader"] if pair % 2 == 0 else ["reader", "tintin", "client"]
            secs, fired, problems = {}, {}, []
            for who in order:
                run = {"client": run_client, "tintin": run_tintin, "reader": run_reader}[who]
                secs[who], fired[who], wrong = run()
                problems += wrong
            line = ("client %.3f s (%d fired%s), TinTin++ %.3f s (%d fired), reader %.3f s"
                    % (secs["client"], fired["client"],
                       ", last line seen %.0f ms after its close" % (real.shown_after * 1000)
                       if real and real.shown_after is not None else "",
                       secs["tintin"], fired["tintin"], secs["reader"]))
            if problems:
                failed += 1
                print("pair %d FAILED: %s; %s" % (pair + 1, "; ".join(problems), line))
            else:
                ratio = secs["client"] / secs["tintin"]
                floor = secs["client"] / secs["reader"]
                ratios.append(ratio)
                floors.append(floor)
                for who, t in secs.items():
                    times[who].append(t)
                print("pair %d: %s; client / TinTin++ %.3f, client / reader %.2f" % (pair + 1, line, ratio, floor))
            sys.stdout.flush()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        if real:
            real.close()
    print("load average at the end: %.2f %.2f %.2f" % os.getloadavg())
    if ratios:
        # Of the pairs that did all the work; the failed ones are not in them.
        print("over %d of %d pairs (each median, then the range):" % (len(ratios), args.pairs))
        print("seconds: " + ", ".join("%s %.3f (%.3f-%.3f)" % (name, statistics.median(times[who]), min(times[who]),
                                                                max(times[who]))
                                      for who, name in (("client", "client"), ("tintin", "TinTin++"),
                                                        ("reader", "reader"))))
        print("ratio client / TinTin++: %.3f (%.3f-%.3f)" % (statistics.median(ratios), min(ratios), max(ratios)))
        print("ratio client / reader: %.2f (%.2f-%.2f)" % (statistics.median(floors), min(floors), max(floors)))
    if failed:
        sys.exit("%d of %d pairs failed" % (failed, args.pairs))


if __name__ == "__main__":
    main()
