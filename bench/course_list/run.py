#!/usr/bin/env python3
"""Course list benchmark: at 100, 1,000 and 10,000 courses, Enter in the search field (the first
match marked and scrolled into view, timed until the list is painted) and the resident memory, for
the "My courses" page and for a QListView whose Enter selects and scrolls to the first match that a
QSortFilterProxyModel finds among the same titles. Each side runs in a process of its own (so its
resident memory is its own), the two alternating, RUNS times each.

usage: run.py BUILD_DIR [RUNS]   (run it under a display, e.g. xvfb-run -a)
"""
import os
import statistics
import subprocess
import sys

SIZES = [100, 1000, 10000]
SIDES = ["ours", "reference"]


def measure(program, side, courses):
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS="disabled:")
    out = subprocess.run([program, side, str(courses)], capture_output=True, text=True, env=env,
                         timeout=300, check=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if parts[:1] == ["RESULT"]:
            return float(parts[3]), int(parts[6]) / 1024
    raise SystemExit(f"{program} {side} {courses}: no result")


def spread(values):
    return f"{statistics.median(values):.2f} ({min(values):.2f}-{max(values):.2f})"


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    program = os.path.join(build, "bench_course_list")
    print(f"course list: Enter in the search field until the list is painted (the first match "
          f"marked and scrolled into view), ms; each run's figure is the median of 21 searches; "
          f"{runs} alternating runs, medians (min-max)")
    print("  ours: the \"My courses\" page; reference: QListView + QSortFilterProxyModel "
          "(select and scroll to the first match)")
    print(f"{'courses':>8}{'ours Enter':>24}{'reference Enter':>24}{'ratio':>8}"
          f"{'ours MiB':>10}{'ref MiB':>9}")
    memory = {}
    for courses in SIZES:
        samples = {side: [] for side in SIDES}
        for _ in range(runs):
            for side in SIDES:
                samples[side].append(measure(program, side, courses))
        ours = [ms for ms, _ in samples["ours"]]
        ref = [ms for ms, _ in samples["reference"]]
        memory[courses] = {side: statistics.median(m for _, m in samples[side]) for side in SIDES}
        ratio = statistics.median(ours) / statistics.median(ref)
        print(f"{courses:>8}{spread(ours):>24}{spread(ref):>24}{ratio:>7.2f}x"
              f"{memory[courses]['ours']:>10.1f}{memory[courses]['reference']:>9.1f}")
    growth = {side: memory[SIZES[-1]][side] - memory[SIZES[0]][side] for side in SIDES}
    print(f"memory from {SIZES[0]} to {SIZES[-1]} courses: ours +{growth['ours']:.1f} MiB, "
          f"reference +{growth['reference']:.1f} MiB")


if __name__ == "__main__":
    main()
