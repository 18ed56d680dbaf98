#!/usr/bin/env python3
"""Idle benchmark: what the program costs while nobody touches it. The demo student is signed in
against the demo service and one page is left alone (the dashboard's four tabs and the profile
page); for 20 s the process's CPU ticks (user and system, of all its threads, from /proc; the main
thread's beside them, the rest are Qt's threads) and the X requests it sends are counted from
outside. The bare Qt window of the start-up benchmark (one window with one image) is measured the
same way in the same run, alternating with the pages.

usage: run.py BUILD_DIR [RUNS] [SECONDS]   (the build's tamrel_screens --idle shows the pages)

It starts an X server of its own (Xvfb, 1280 x 720, without a window manager) and points the
programs at a small relay in front of it that counts the requests of each connection. The goal:
no tick on every page but home; on home at most 2 % of a core over the slogan's fade cycles.
"""
import os
import select
import socket
import statistics
import subprocess
import sys
import threading
import time

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
PAGES = ["home", "courses", "favourites", "settings", "profile"]


class RequestCounter:
    """A relay between X clients and the X server that counts the requests each client sends."""

    def __init__(self, server_display, relay_display):
        self.server_path = f"/tmp/.X11-unix/X{server_display}"
        self.relay_path = f"/tmp/.X11-unix/X{relay_display}"
        self.requests = 0
        self.lock = threading.Lock()
        if os.path.exists(self.relay_path):  # a socket left by an earlier run: its lock is ours
            os.unlink(self.relay_path)
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.relay_path)
        self.listener.listen(8)
        threading.Thread(target=self._accept, daemon=True).start()

    def count(self):
        with self.lock:
            return self.requests

    def _accept(self):
        while True:
            client, _ = self.listener.accept()
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.server_path)
            threading.Thread(target=self._relay, args=(client, server), daemon=True).start()

    def _relay(self, client, server):
        pending = b""
        set_up = False
        little = True
        sockets = [client, server]
        try:
            while True:
                readable, _, _ = select.select(sockets, [], [])
                for source in readable:
                    # File descriptors travel beside the bytes (MIT-SHM segments, in both
                    # directions): a relay that dropped them would leave the client waiting.
                    data, fds, _, _ = socket.recv_fds(source, 65536, 16)
                    if not data:
                        return
                    target = server if source is client else client
                    try:
                        sent = socket.send_fds(target, [data], fds) if fds else 0
                        target.sendall(data[sent:])
                    finally:
                        for fd in fds:
                            os.close(fd)
                    if source is not client:
                        continue
                    pending += data
                    while True:
                        if not set_up:
                            # The connection's set-up: byte order, versions, authorisation.
                            if len(pending) < 12:
                                break
                            little = pending[0:1] == b"l"
                            order = "little" if little else "big"
                            name = int.from_bytes(pending[6:8], order)
                            value = int.from_bytes(pending[8:10], order)
                            size = 12 + (name + 3) // 4 * 4 + (value + 3) // 4 * 4
                            if len(pending) < size:
                                break
                            pending = pending[size:]
                            set_up = True
                            continue
                        if len(pending) < 4:
                            break
                        order = "little" if little else "big"
                        units = int.from_bytes(pending[2:4], order)
                        if units == 0:  # a big request: its length follows the header
                            if len(pending) < 8:
                                break
                            units = int.from_bytes(pending[4:8], order)
                        if len(pending) < units * 4:
                            break
                        pending = pending[units * 4:]
                        with self.lock:
                            self.requests += 1
        except OSError:
            return
        finally:
            client.close()
            server.close()


def ticks(pid, thread=None):
    path = f"/proc/{pid}/task/{thread}/stat" if thread else f"/proc/{pid}/stat"
    with open(path) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime and stime (of all threads for the process)


def measure(command, env, counter, seconds, ready_line):
    # Unbuffered, so that a line already read is never left waiting behind select().
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               bufsize=0)
    try:
        if ready_line:
            deadline = time.monotonic() + 120
            while True:
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([process.stdout], [], [], left)[0]:
                    raise SystemExit(f"{command} was not ready within 120 s")
                line = process.stdout.readline()
                if not line:
                    raise SystemExit(f"{command} ended before it was ready")
                if line.decode().strip() == ready_line:
                    break
        time.sleep(3)  # what the last input started has ended
        first = ticks(process.pid), ticks(process.pid, process.pid), counter.count()
        time.sleep(seconds)
        last = ticks(process.pid), ticks(process.pid, process.pid), counter.count()
        return tuple(after - before for before, after in zip(first, last))
    finally:
        process.terminate()
        process.wait()


def taken(number):
    return os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}")


def start_displays():
    """Starts Xvfb on a free display and claims the next number for the relay, with a lock file as
    X servers keep one: an X server started meanwhile by someone else (xvfb-run -a counts up from
    99) then skips it instead of taking over the relay's socket, which would leave the programs
    measured asking a stranger's server. Returns the server's number, its process and the lock."""
    for number in range(300, 600, 2):
        if taken(number) or taken(number + 1):
            continue
        lock = f"/tmp/.X{number + 1}-lock"
        try:
            handle = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except FileExistsError:
            continue
        os.write(handle, f"{os.getpid():10d}\n".encode())
        os.close(handle)
        xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x720x24", "-nolisten",
                                 "tcp", "-noreset"], stderr=subprocess.DEVNULL)
        for _ in range(200):
            if xvfb.poll() is not None or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                break
            time.sleep(0.05)
        if xvfb.poll() is None and os.path.exists(f"/tmp/.X11-unix/X{number}"):
            return number, xvfb, lock
        xvfb.kill()
        xvfb.wait()
        os.unlink(lock)
    raise SystemExit("no free X display number")


def summary(values):
    return f"{statistics.median(values):7.1f} ({min(values):g}-{max(values):g})"


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    seconds = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    load_before = os.getloadavg()
    display, xvfb, lock = start_displays()
    demo = subprocess.Popen([os.path.join(build, "tamrel_demo_service")], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    try:
        counter = RequestCounter(display, display + 1)
        variable, value = demo.stdout.readline().decode().strip().split("=", 1)
        env = dict(os.environ)
        env.update({variable: value, "DISPLAY": f":{display + 1}", "QT_QPA_PLATFORM": "xcb",
                    "DBUS_SESSION_BUS_ADDRESS": "disabled:", "QT_LOGGING_RULES": "*.debug=false"})
        env.pop("XAUTHORITY", None)
        bare = [os.path.join(build, "bench_bare_window"),
                os.path.join(build, "data/bundle/assets/images/png/bg.png")]
        screens = os.path.join(build, "tamrel_screens")
        results = {name: [] for name in ["bare Qt window"] + PAGES}
        for _ in range(runs):  # alternate, so that all see the same machine
            results["bare Qt window"].append(measure(bare, env, counter, seconds, None))
            for name in PAGES:
                results[name].append(measure([screens, "--idle", name], env, counter, seconds,
                                             "ready"))
    finally:
        demo.terminate()
        xvfb.terminate()
        demo.wait()
        xvfb.wait()
        if os.path.exists(f"/tmp/.X11-unix/X{display + 1}"):
            os.unlink(f"/tmp/.X11-unix/X{display + 1}")
        os.unlink(lock)

    load_after = os.getloadavg()
    print(f"{runs} alternating runs of {seconds} s each, median (min-max); "
          f"{CLOCK_TICKS} ticks are 1 s of one core; the main thread's share beside the whole's")
    print(f"machine: {os.cpu_count()} cores, load average {load_before[0]:.1f} before, "
          f"{load_after[0]:.1f} after")
    print(f"{'program, page':<24}{'CPU ticks':>18}{'main thread':>18}{'% of a core':>14}"
          f"{'X requests':>20}")
    for name, samples in results.items():
        label = name if name == "bare Qt window" else f"tamrel, {name}"
        cpu = [s[0] for s in samples]
        share = 100 * statistics.median(cpu) / (CLOCK_TICKS * seconds)
        print(f"{label:<24}{summary(cpu):>18}{summary([s[1] for s in samples]):>18}"
              f"{share:>13.2f}%{summary([s[2] for s in samples]):>20}")
    print("goal: 0 ticks on every page but home; home at most 2 % of a core")


if __name__ == "__main__":
    main()
