#!/usr/bin/env python3
"""Course list benchmark: at 100, 1,000 and 10,000 courses, the time from a search keystroke to
the repainted list and the resident memory, for the "My courses" page and for a bare QListView over
a QSortFilterProxyModel filtering the same titles, side by side in one run. Each side runs in a
process of its own (so its resident memory is its own), the two alternating, RUNS times each.

usage: run.py BUILD_DIR [RUNS]   (run it under a display, e.g. xvfb-run -a)
"""
import os
import statistics
import subprocess
import sys

SIZES = [100, 1000, 10000]


def measure(program, side, courses):
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS="disabled:")
    out = subprocess.run([program, side, str(courses)], capture_output=True, text=True, env=env,
                         timeout=300, check=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if parts[:1] == ["RESULT"]:
            return float(parts[3]), float(parts[4]), int(parts[5]) / 1024
    raise SystemExit(f"{program} {side} {courses}: no result")


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    program = os.path.join(build, "bench_course_list")
    rows = {}
    for courses in SIZES:
        samples = {"ours": [], "reference": []}
        for _ in range(runs):
            for side in samples:
                samples[side].append(measure(program, side, courses))
        rows[courses] = {side: tuple(statistics.median(s[i] for s in values) for i in range(3))
                         for side, values in samples.items()}

    print("course list: search keystroke to repainted list (median ms) and resident MiB")
    print(f"{'courses':>8}{'keystroke':>11}{'+ Enter':>10}{'reference':>11}{'ratio':>8}"
          f"{'ours MiB':>10}{'ref MiB':>9}")
    for courses, sides in rows.items():
        key, search, mib = sides["ours"]
        ref, _, ref_mib = sides["reference"]
        ratio = max(key, search) / ref if ref else float("inf")
        print(f"{courses:>8}{key:>11.2f}{search:>10.2f}{ref:>11.2f}{ratio:>7.2f}x"
              f"{mib:>10.1f}{ref_mib:>9.1f}")
    growth = rows[SIZES[-1]]["ours"][2] - rows[SIZES[0]]["ours"][2]
    ref_growth = rows[SIZES[-1]]["reference"][2] - rows[SIZES[0]]["reference"][2]
    print(f"memory from {SIZES[0]} to {SIZES[-1]} courses: ours +{growth:.1f} MiB, "
          f"reference +{ref_growth:.1f} MiB")


if __name__ == "__main__":
    main()
