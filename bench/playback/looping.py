#!/usr/bin/env python3
"""Looping playlist benchmark: the program's player page kept open for SECONDS on a lesson whose
master playlist names a second master that names the first (a -> b -> a), then left with back,
against the same page playing a well-formed lesson (a 60 s HLS stream served on 127.0.0.1) for
the same time; alternately, each run a process of its own (bench_looping_playlist). Prints the
peak resident memory of the process and the time back takes until the event loop answers again,
medians with min-max, and when the looping lesson showed its error.

usage: looping.py BUILD_DIR [RUNS] [SECONDS]   (run it under a display, e.g. xvfb-run -a)
"""
import os
import statistics
import subprocess
import sys

from playback_bench import ROOT


def run(command):
    result = subprocess.run(command, capture_output=True, text=True, timeout=600)
    if result.returncode != 0:
        raise SystemExit(f"{command[0]} failed ({result.returncode}): {result.stderr[-2000:]}")
    line = result.stdout.strip().splitlines()[-1]
    return dict(field.split("=", 1) for field in line.split())


def spread(values, unit, digits):
    return (f"{statistics.median(values):.{digits}f} {unit} "
            f"({min(values):.{digits}f}-{max(values):.{digits}f})")


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    seconds = int(sys.argv[3]) if len(sys.argv) > 3 else 45
    stream = os.path.join(build, "bench-media", "hls-60s-640x360")
    subprocess.run([os.path.join(ROOT, "tests/fakes/hls/make_hls_stream.sh"), stream, "60",
                    "640x360"], check=True)
    program = os.path.join(build, "bench_looping_playlist")
    kinds = {
        "well-formed lesson": [program, "lesson", str(seconds), stream],
        "looping playlist (a -> b -> a)": [program, "loop", str(seconds)],
    }
    results = {name: [] for name in kinds}
    for _ in range(runs):  # alternately, so both see the same machine
        for name, command in kinds.items():
            results[name].append(run(command))

    print(f"the player page open for {seconds} s, then back; {runs} runs of each, alternately")
    print(f"{'lesson':<32}{'peak resident memory':>28}{'back until answered':>28}")
    for name, samples in results.items():
        memory = [float(sample["peak_rss_mib"]) for sample in samples]
        back = [float(sample["back_ms"]) for sample in samples]
        print(f"{name:<32}{spread(memory, 'MiB', 1):>28}{spread(back, 'ms', 0):>28}")
    loop = results["looping playlist (a -> b -> a)"]
    errors = [int(sample["error_after_ms"]) for sample in loop]
    requests = [int(sample["playlist_requests"]) for sample in loop]
    shown = [e for e in errors if e >= 0]
    print(f"looping playlist: error shown in {len(shown)} of {len(errors)} runs"
          + (f", after {spread(shown, 'ms', 0)}" if shown else "")
          + f"; playlists asked for: {spread(requests, '', 0)}")
    print("goal: the looping playlist under 300 MiB, back within 100 ms")


if __name__ == "__main__":
    main()
