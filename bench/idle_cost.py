#!/usr/bin/env python3
"""What the idle client costs: the real client, connected to a silent server, under X.

Starts Xvfb with a window manager (unless DISPLAY names a running display), the fake
game server (tests/fixtures, a script that says nothing for as long as the run lasts)
and the client from a fresh program folder pointed at it; clicks "Connetti", waits
until the connection is made, lets it settle and then counts the client's own CPU
time (utime + stime from /proc/PID/stat) and the voluntary context switches of all its
threads (each one a sleep a thread woke from, /proc/PID/task/*/status) over the measured
span.

    bench/idle_cost.py BUILD_DIR [--seconds 60] [--runs 1]

Prints, for each run, the share of one core and the wake-ups a second of all threads.
Target: <= 0.3 % of one core.
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SCREEN = (1024, 768)
CONNECT_BUTTON = (7 + 12, 57 + 12)  # the tool bar's "Connetti"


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
        n = 99
        while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            n += 1
        self.procs.append(subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                                            "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.environ["DISPLAY"] = f":{n}"
        if not wait_for(lambda: subprocess.run(["xdpyinfo"], capture_output=True).returncode == 0, 10):
            sys.exit("Xvfb did not start")
        self.procs.append(subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL))
        wait_for(lambda: b"window id #" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                           capture_output=True).stdout, 10)

    def close(self):
        for p in reversed(self.procs):
            p.terminate()
            p.wait()


def has_keyboard():
    """Whether a window of the client has the keyboard (the X input focus)."""
    focus = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
    if not focus:
        return False
    return b'"orvelant"' in subprocess.run(["xprop", "-id", focus, "WM_CLASS"], capture_output=True).stdout


def main_window_shown():
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    return re.search(r'\("orvelant" "orvelant"\)\s+%dx%d\+' % SCREEN, tree) is not None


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


def wakeups(pid):
    """The sleeps woken from so far, of every thread the process has."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except OSError:
            pass  # a thread that ended meanwhile
    return total


def click(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
    time.sleep(0.06)
    subprocess.run(["xdotool", "mousedown", "1"], check=True)
    time.sleep(0.06)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)


def one_run(build, seconds):
    root = tempfile.mkdtemp(prefix="orv-idle-")
    server = client = None
    try:
        prog, config, tmp = (os.path.join(root, d) for d in ("prog", "config", "tmp"))
        os.makedirs(os.path.join(config, "orvelant"))
        os.makedirs(tmp)
        os.makedirs(prog)
        shutil.copy2(os.path.join(build, "app", "orvelant"), prog)
        shutil.copytree(os.path.join(build, "app", "skins"), os.path.join(prog, "skins"))
        script = os.path.join(root, "silent.txt")
        with open(script, "w") as f:
            f.write(f"pause {int(seconds + 120) * 1000}\n")
        server = subprocess.Popen([os.path.join(build, "tests", "fixtures", "fake_server"), script],
                                  stdout=subprocess.PIPE, text=True)
        port = int(server.stdout.readline())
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
        time.sleep(2)  # the welcome's redraws and the window manager's answers
        hz = os.sysconf("SC_CLK_TCK")
        t0, w0, c0 = time.monotonic(), wakeups(client.pid), cpu_ticks(client.pid)
        time.sleep(seconds)
        t1, w1, c1 = time.monotonic(), wakeups(client.pid), cpu_ticks(client.pid)
        if client.poll() is not None:
            sys.exit("the client ended during the run")
        span = t1 - t0
        threads = len(os.listdir(f"/proc/{client.pid}/task"))
        return 100.0 * (c1 - c0) / hz / span, (w1 - w0) / span, threads
    finally:
        for p in (client, server):
            if p and p.poll() is None:
                p.send_signal(signal.SIGKILL)
                p.wait()
        shutil.rmtree(root, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build")
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--runs", type=int, default=1)
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    display = Display()
    try:
        shares = []
        for i in range(a.runs):
            share, wakes, threads = one_run(build, a.seconds)
            shares.append(share)
            print(f"run {i + 1}: {share:.2f} % of one core, {wakes:.2f} wake-ups/s of its {threads} threads"
                  f" over {a.seconds:.0f} s", flush=True)
        print(f"median: {statistics.median(shares):.2f} % of one core (target <= 0.3 %)")
    finally:
        display.close()


if __name__ == "__main__":
    main()
