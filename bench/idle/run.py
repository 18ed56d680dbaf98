#!/usr/bin/env python3
"""Idle benchmark: what the program costs while nobody touches it. The demo student is on one page
(the dashboard's four tabs and the profile page), reached two ways: signed in on the sign-in page
("after sign-in"), and started with the session of an earlier sign-in, whose splash screen opens the
dashboard ("signed in before"). The page is then left alone; the process's CPU ticks (user and
system, of all its threads, from /proc; the main thread's beside them, the rest are Qt's threads)
and the X requests it sends are counted from outside in two windows of SECONDS each:
  first:   from 3 s after the page is on screen: what the last input started has ended, but Qt's
           one-off maintenance of its caches may still come (its font cache trims every 10 s while
           it holds more than 4 MB of font engines, its pixmap cache trims 30 s after an insert, its
           drawing threads end 30 s after their last paint);
  settled: from 45 s after the page is on screen, once those have ended.
The bare Qt window of the start-up benchmark (one window with one image) is measured the same way in
the same run, from its start. The programs of a round overlap, started a few seconds apart, each on
an X server of its own: only the ticks of each program's own process are counted, and an idle
process earns none while others work.

usage: run.py BUILD_DIR [RUNS] [SECONDS]   (the build's tamrel_screens --idle shows the pages)

Each program's X server (Xvfb, 1280 x 720, without a window manager) sits behind a small relay
that counts the requests the program sends. The goal: no tick on every page but home; on home at
most 2 % of a core over the slogan's fade cycles.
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
# How the page is reached: signed in on the sign-in page, or started with a stored session.
PATHS = [("after sign-in", []), ("signed in before", ["--signed-in"])]
STAGGER = 6  # s between the starts of a round's programs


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
            try:
                client, _ = self.listener.accept()
            except OSError:  # closed: the program measured has ended
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.server_path)
            threading.Thread(target=self._relay, args=(client, server), daemon=True).start()

    def close(self):
        self.listener.close()
        if os.path.exists(self.relay_path):
            os.unlink(self.relay_path)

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


FIRST_START = 3  # s after the page is on screen (or the bare window started)
SETTLED_START = 45


def measure(command, env, seconds, ready_line):
    """The program's (ticks, main thread's ticks, X requests) in the first and the settled window,
    on an X server of its own: a window that another program's window covered or uncovered would
    be drawn again."""
    display, xvfb, lock = start_displays()
    counter = RequestCounter(display, display + 1)
    env = dict(env, DISPLAY=f":{display + 1}")
    try:
        # Unbuffered, so that a line already read is never left waiting behind select().
        process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, bufsize=0)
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
            ready = time.monotonic()

            def sample():
                return ticks(process.pid), ticks(process.pid, process.pid), counter.count()

            windows = []
            for start in (FIRST_START, SETTLED_START):
                time.sleep(max(0.0, ready + start - time.monotonic()))
                first = sample()
                time.sleep(seconds)
                last = sample()
                windows.append(tuple(after - before for before, after in zip(first, last)))
            return windows
        finally:
            process.terminate()
            process.wait()
    finally:
        counter.close()
        xvfb.terminate()
        xvfb.wait()
        os.unlink(lock)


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
    demo = subprocess.Popen([os.path.join(build, "tamrel_demo_service")], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    try:
        variable, value = demo.stdout.readline().decode().strip().split("=", 1)
        env = dict(os.environ)
        env.update({variable: value, "QT_QPA_PLATFORM": "xcb",
                    "DBUS_SESSION_BUS_ADDRESS": "disabled:", "QT_LOGGING_RULES": "*.debug=false"})
        env.pop("XAUTHORITY", None)
        bare = [os.path.join(build, "bench_bare_window"),
                os.path.join(build, "data/bundle/assets/images/png/bg.png")]
        screens = os.path.join(build, "tamrel_screens")
        programs = {"bare Qt window": (bare, None)}
        for path, option in PATHS:
            for page in PAGES:
                programs[f"{page}, {path}"] = ([screens, "--idle", page] + option, "ready")
        results = {name: [] for name in programs}
        failures = []
        for _ in range(runs):  # every program in every round, so that all see the same machine
            threads = []
            for name, (command, ready_line) in programs.items():
                def run(name=name, command=command, ready_line=ready_line):
                    try:
                        results[name].append(measure(command, env, seconds, ready_line))
                    except SystemExit as failure:
                        failures.append(str(failure))
                threads.append(threading.Thread(target=run))
                threads[-1].start()
                time.sleep(STAGGER)
            for thread in threads:
                thread.join()
            if failures:
                raise SystemExit("; ".join(failures))
    finally:
        demo.terminate()
        demo.wait()

    load_after = os.getloadavg()
    print(f"{runs} rounds; two windows of {seconds} s per program; median (min-max); "
          f"{CLOCK_TICKS} ticks are 1 s of one core; the main thread's share beside the whole's")
    print(f"machine: {os.cpu_count()} cores, load average {load_before[0]:.1f} before, "
          f"{load_after[0]:.1f} after")
    titles = [f"first window: from {FIRST_START} s after the page is on screen "
              "(Qt's one-off cache trims may fall here)",
              f"settled window: from {SETTLED_START} s after the page is on screen"]
    for window, title in enumerate(titles):
        print()
        print(title)
        print(f"{'program, page, path':<36}{'CPU ticks':>16}{'main thread':>16}{'% of a core':>13}"
              f"{'X requests':>18}")
        for name, samples in results.items():
            label = name if name == "bare Qt window" else f"tamrel, {name}"
            window_samples = [sample[window] for sample in samples]
            cpu = [s[0] for s in window_samples]
            share = 100 * statistics.median(cpu) / (CLOCK_TICKS * seconds)
            print(f"{label:<36}{summary(cpu):>16}{summary([s[1] for s in window_samples]):>16}"
                  f"{share:>12.2f}%{summary([s[2] for s in window_samples]):>18}")
    print()
    print("goal: 0 ticks on every page but home; home at most 2 % of a core")

if __name__ == "__main__":
    main()
