#!/usr/bin/env python3
"""Start-up benchmark: time from process start to the first rendered frame, and resident memory at
that moment, for tamrel and for a bare Qt Widgets window with one image, side by side in one run.

usage: run.py BUILD_DIR [RUNS]   (run it under a display, e.g. xvfb-run -a)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def measure(command, env):
    start = time.time_ns()
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                            cwd=os.path.dirname(command[0]))
    frame = None
    for line in proc.stdout:
        parts = line.decode(errors="replace").split()
        if parts[:1] == ["FIRST_FRAME"]:
            frame = (int(parts[1]) - start) / 1e6, int(parts[2])
            break
    proc.terminate()
    proc.wait(timeout=30)
    if frame is None:
        raise SystemExit(f"{command[0]} reported no first frame")
    return frame


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    image = os.path.join(build, "data/bundle/assets/images/png/bg.png")
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ)
        env.update({
            "TAMREL_BENCH_FIRST_FRAME": "1",
            "TAMREL_STORE_PATH": os.path.join(folder, "preferences.ini"),
            "TAMREL_WMIC_COMMAND": os.path.join(folder, "no-wmic"),
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",
        })
        programs = {
            "tamrel": [os.path.join(build, "tamrel")],
            "bare Qt window": [os.path.join(build, "bench_bare_window"), image],
        }
        results = {name: [] for name in programs}
        for _ in range(runs):  # alternate, so both see the same machine
            for name, command in programs.items():
                results[name].append(measure(command, env))

    print(f"{'program':<16}{'first frame ms (median)':>26}{'resident MiB (median)':>24}")
    medians = {}
    for name, samples in results.items():
        ms = statistics.median(s[0] for s in samples)
        mib = statistics.median(s[1] for s in samples) / 1024
        medians[name] = (ms, mib)
        print(f"{name:<16}{ms:>26.1f}{mib:>24.1f}")
    (t_ms, t_mib), (b_ms, b_mib) = medians["tamrel"], medians["bare Qt window"]
    print(f"ratio tamrel / bare: time {t_ms / b_ms:.2f}x, memory {t_mib / b_mib:.2f}x "
          f"(goal: at most 1.5x on both)")


if __name__ == "__main__":
    main()
