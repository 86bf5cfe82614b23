#!/usr/bin/env python3
"""What the idle client costs: the real client, connected to a silent server, under X.

Starts Xvfb with a window manager (unless DISPLAY names a running display), a server
that says nothing unless asked, and the client from a fresh program folder pointed at
it, with one trigger; clicks "Connetti", waits
until the connection is made, and then measures it idle in three states, one after
the other: connected; with a dialog open (the skin chooser, from the tool bar); with
the main window minimised. Each state is let settle (until the client has not woken
for 1 s, 20 s at the most), then measured over the span: the client's own CPU time
(utime + stime from /proc/PID/stat, which keeps the time of threads that ended), the
sleeps woken from and the preemptions of every thread
(/proc/PID/task/*/status), and, where perf can attach, the system calls and context
switches of all threads, those started during the span included. A thread started or
ended during the span is told as well. After each span the server sends a line that the
trigger matches: a client that does not answer it within a few seconds was not idle but
deaf (a socket it no longer watches, a loop that hangs), and fails the state.

    bench/idle_cost.py BUILD_DIR [--seconds 120] [--runs 1] [--smoke]

Prints, for each run and state, the share of one core, the wake-ups and the system
calls. Targets: <= 0.3 % of one core, and an idle client does not wake at all: a state
above either fails the run. --smoke (the test run's, a few seconds a state) judges the
wake-ups only: a share of a core over a short span on a loaded machine says little.
"""
import argparse
import os
import re
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SCREEN = (1024, 768)
CONNECT_BUTTON = (7 + 12, 57 + 12)  # the tool bar's "Connetti"
SKIN_BUTTON = (87, 57 + 12)  # the tool bar's "Cambia Skin", past a separator
CPU_TARGET = 0.3  # % of one core
QUIET = 1         # seconds without a wake-up that end the settling after a change
SETTLE_MOST = 20  # seconds the redraws and the window manager's answers may take at the most
ANSWER_GRACE = 5  # seconds an idle client has to answer the line its trigger matches
TRIGGERS = b"profile = 0\r\ncount = 1\r\nmercante = ridi\r\n"


def wait_for(cond, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if cond():
            return True
        time.sleep(0.05)
    return cond()


class Display:
    """Xvfb and openbox, unless a display is already there."""

    def __init__(self):
        self.procs = []
        if os.environ.get("DISPLAY") and subprocess.run(["xdpyinfo"], capture_output=True).returncode == 0:
            return
        # Xvfb takes a free display number itself and tells it: runs side by side never race for one.
        told, tell = os.pipe()
        self.procs.append(subprocess.Popen(["Xvfb", "-displayfd", str(tell), "-screen", "0",
                                            f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
                                           pass_fds=(tell,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(tell)
        with os.fdopen(told) as f:
            number = f.readline().strip()
        if not number:
            sys.exit("Xvfb did not start")
        os.environ["DISPLAY"] = f":{number}"
        if not wait_for(lambda: subprocess.run(["xdpyinfo"], capture_output=True).returncode == 0, 10):
            sys.exit("Xvfb did not answer")
        self.procs.append(subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL))
        wait_for(lambda: b"window id #" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                           capture_output=True).stdout, 10)

    def close(self):
        for p in reversed(self.procs):
            p.terminate()
            p.wait()


class QuietServer:
    """Takes one connection and says nothing until say(); records what comes back."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(1)
        self.port = self.sock.getsockname()[1]
        self.conn = None
        self.received = bytearray()
        self.lock = threading.Lock()
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        self.conn, _ = self.sock.accept()
        while True:
            try:
                chunk = self.conn.recv(65536)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.received.extend(chunk)

    def answers(self):
        with self.lock:
            return self.received.count(b"ridi")

    def say(self, text):
        self.conn.sendall(text)

    def close(self):
        if self.conn:
            self.conn.close()
        self.sock.close()


def has_keyboard():
    """Whether a window of the client has the keyboard (the X input focus)."""
    focus = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
    if not focus:
        return False
    return b'"orvelant"' in subprocess.run(["xprop", "-id", focus, "WM_CLASS"], capture_output=True).stdout


def main_window_shown():
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    return re.search(r'\("orvelant" "orvelant"\)\s+%dx%d\+' % SCREEN, tree) is not None


def client_windows():
    """The client's windows on the screen: (id, width, height, x, y) each."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    return [(m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4)), int(m.group(5))) for m in
            re.finditer(r'(0x[0-9a-f]+) "[^"]*": \("orvelant" "orvelant"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)',
                        tree)]


def main_window_id():
    return next((w[0] for w in client_windows() if (w[1], w[2]) == SCREEN), None)


def minimised(window):
    state = subprocess.run(["xprop", "-id", window, "WM_STATE"], capture_output=True, text=True).stdout
    return "Iconic" in state


def connected_to(port):
    # An established connection to the server's port (state 01 in /proc/net/tcp).
    with open("/proc/net/tcp") as f:
        for line in f.readlines()[1:]:
            fields = line.split()
            if fields[3] == "01" and int(fields[2].split(":")[1], 16) == port:
                return True
    return False


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def switches(pid):
    """Each living thread's sleeps woken from and preemptions so far: {tid: (woken, preempted)}."""
    out = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        counts = [0, 0]
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        counts[0] = int(line.split()[1])
                    elif line.startswith("nonvoluntary_ctxt_switches:"):
                        counts[1] = int(line.split()[1])
        except OSError:
            continue  # a thread that ended meanwhile
        out[task] = tuple(counts)
    return out


def perf_counts(pid, seconds):
    """Starts counting the system calls and context switches of every thread of `pid`
    (those it starts too) for `seconds`; None when perf cannot. The result's wait()
    gives {"syscalls": n, "switches": n}."""
    if not shutil.which("perf"):
        return None
    proc = subprocess.Popen(["perf", "stat", "-x,", "-e", "raw_syscalls:sys_enter,context-switches", "-p",
                             str(pid), "--", "sleep", str(seconds)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    class Counts:
        def wait(self):
            err = proc.communicate()[1]
            if proc.returncode != 0:
                return None
            found = {}
            for line in err.splitlines():
                fields = line.split(",")
                if len(fields) > 2 and fields[2] in ("raw_syscalls:sys_enter", "context-switches"):
                    # "<not counted>": the threads never ran.
                    value = int(fields[0]) if fields[0].isdigit() else 0
                    found["syscalls" if fields[2].startswith("raw") else "switches"] = value
            return found if len(found) == 2 else None

    return Counts()


def settle(pid):
    """Waits until the client has not woken for QUIET seconds (its redraws and the window
    manager's answers to a change are over), or SETTLE_MOST: one that never settles is
    measured as it is."""
    end = time.monotonic() + SETTLE_MOST
    last, quiet_since = None, time.monotonic()
    while time.monotonic() < end:
        now = sum(a + b for a, b in switches(pid).values())
        if now != last:
            last, quiet_since = now, time.monotonic()
        elif time.monotonic() - quiet_since >= QUIET:
            return
        time.sleep(0.1)


def measure(pid, seconds):
    """The idle cost of `pid` over `seconds`: a dict of what was counted."""
    hz = os.sysconf("SC_CLK_TCK")
    counting = perf_counts(pid, seconds)
    t0, s0, c0 = time.monotonic(), switches(pid), cpu_ticks(pid)
    time.sleep(seconds)
    t1, s1, c1 = time.monotonic(), switches(pid), cpu_ticks(pid)
    span = t1 - t0
    woken = sum(s1[t][0] - s0.get(t, (0, 0))[0] for t in s1)
    preempted = sum(s1[t][1] - s0.get(t, (0, 0))[1] for t in s1)
    out = {"share": 100.0 * (c1 - c0) / hz / span, "woken": woken, "preempted": preempted, "span": span,
           "threads": len(s1), "changed threads": len(set(s0) ^ set(s1))}
    perf = counting.wait() if counting else None
    if perf:
        out.update(perf)
    return out


def problems(m, judge_share=True):
    """What makes a measured state fail: above the CPU target, or any wake-up."""
    out = []
    if judge_share and m["share"] > CPU_TARGET:
        out.append("%.2f %% of one core (target <= %.1f %%)" % (m["share"], CPU_TARGET))
    woke = max(m["woken"] + m["preempted"], m.get("switches", 0))
    if woke:
        out.append("woke %d times" % woke)
    if m.get("syscalls"):
        out.append("made %d system calls" % m["syscalls"])
    if m["changed threads"]:
        out.append("%d threads started or ended" % m["changed threads"])
    if not m["answered"]:
        out.append("did not answer a line its trigger matches within %d s" % ANSWER_GRACE)
    return out


def report(m):
    text = "%.2f %% of one core, %d wake-ups (%d preemptions) of its %d threads" % (
        m["share"], m["woken"], m["preempted"], m["threads"])
    if "syscalls" in m:
        text += ", %d system calls and %d context switches (perf)" % (m["syscalls"], m["switches"])
    return text + " over %.0f s" % m["span"]


def click(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
    time.sleep(0.06)
    subprocess.run(["xdotool", "mousedown", "1"], check=True)
    time.sleep(0.06)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)


def one_run(build, seconds):
    """{state: measured} for one client; exits on a client that cannot be driven."""
    root = tempfile.mkdtemp(prefix="orv-idle-")
    server = client = None
    try:
        prog, config, tmp = (os.path.join(root, d) for d in ("prog", "config", "tmp"))
        os.makedirs(os.path.join(config, "orvelant"))
        os.makedirs(tmp)
        os.makedirs(prog)
        shutil.copy2(os.path.join(build, "app", "orvelant"), prog)
        shutil.copytree(os.path.join(build, "app", "skins"), os.path.join(prog, "skins"))
        server = QuietServer()
        port = server.port
        with open(os.path.join(prog, "trigger.txt"), "wb") as f:
            f.write(TRIGGERS)  # loose, packed by the client at its start
        with open(os.path.join(config, "orvelant", "settings.ini"), "w") as f:
            f.write(f"[Orvelant/Server]\nHost=127.0.0.1\nPort={port}\n")
        env = dict(os.environ, XDG_CONFIG_HOME=config, TMPDIR=tmp, SDL_VIDEODRIVER="x11")
        client = subprocess.Popen([os.path.join(prog, "orvelant")], cwd=root, env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for(lambda: main_window_shown() and has_keyboard(), 20):
            sys.exit("no main window with the keyboard")
        click(*CONNECT_BUTTON)
        if not wait_for(lambda: connected_to(port), 10):
            sys.exit("the client did not connect")
        measured = {}

        def settle_and_measure(state):
            settle(client.pid)
            measured[state] = measure(client.pid, seconds)
            if client.poll() is not None:
                sys.exit("the client ended during the run")
            # Quiet because it had nothing to do, not because it no longer listens.
            before = server.answers()
            server.say(b"\r\nAldaron dice 'qualcuno ha visto il mercante?'\r\n")
            measured[state]["answered"] = wait_for(lambda: server.answers() > before, ANSWER_GRACE)

        settle_and_measure("connected")
        click(*SKIN_BUTTON)
        if not wait_for(lambda: len(client_windows()) >= 2, 10):
            sys.exit("the skin chooser did not open")
        settle_and_measure("a dialog open")
        dialog = next(w for w in client_windows() if (w[1], w[2]) != SCREEN)
        click(dialog[3] + dialog[1] - 21 + 8, dialog[4] + 11)  # its close button
        if not wait_for(lambda: len(client_windows()) == 1, 10):
            sys.exit("the skin chooser did not close")
        main = main_window_id()
        subprocess.run(["xdotool", "windowminimize", main], check=True)
        if not wait_for(lambda: minimised(main), 10):
            sys.exit("the main window was not minimised")
        settle_and_measure("minimised")
        return measured
    finally:
        if client and client.poll() is None:
            client.send_signal(signal.SIGKILL)
            client.wait()
        if server:
            server.close()
        shutil.rmtree(root, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build")
    ap.add_argument("--seconds", type=float, default=120, help="the span of each state")
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--smoke", action="store_true", help="judge the wake-ups only")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    display = Display()
    failed = 0
    try:
        shares = {}
        for i in range(a.runs):
            for state, m in one_run(build, a.seconds).items():
                shares.setdefault(state, []).append(m["share"])
                wrong = problems(m, judge_share=not a.smoke)
                failed += bool(wrong)
                print("run %d, %s: %s%s" % (i + 1, state, report(m), "; FAILED: " + "; ".join(wrong) if wrong else ""),
                      flush=True)
        for state, values in shares.items():
            print(f"median, {state}: {statistics.median(values):.2f} % of one core (target <= {CPU_TARGET} %)")
    finally:
        display.close()
    if failed:
        sys.exit("%d measured states failed" % failed)


if __name__ == "__main__":
    main()
